#include "core/settings_records.h"

#include "core/input_file.h"
#include "core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace core {

// ---- the record ----

std::string SettingsRecord::text() const {
  const auto end = std::find(Text.begin(), Text.end(), '\0');
  return std::string(Text.begin(), end);
}

void SettingsRecord::SetText(std::string_view text) {
  Text.fill('\0');
  std::memcpy(Text.data(), text.data(), std::min(text.size(), kSettingsTextSize - 1));
}

void EncodeSettingsRecord(const SettingsRecord& record, SettingsRecordBytes& out) {
  const auto v = static_cast<std::uint32_t>(record.Value);
  for (int i = 0; i < 4; ++i) out[std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
  std::memcpy(out.data() + 4, record.Text.data(), kSettingsTextSize);
}

void DecodeSettingsRecord(const SettingsRecordBytes& in, SettingsRecord& record) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(in[std::size_t(i)]) << (8 * i);
  record.Value = static_cast<std::int32_t>(v);
  std::memcpy(record.Text.data(), in.data() + 4, kSettingsTextSize);
}

// ---- the file ----

std::optional<SettingsFile> SettingsFile::OpenForReading(const std::filesystem::path& path) {
  // Only a regular file: a FIFO in its place would hold the open until a writer came.
  const int fd = ai_text::OpenInput(path);
  if (fd < 0) return std::nullopt;
  return SettingsFile(fd);
}

std::optional<SettingsFile> SettingsFile::OpenForWriting(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Only a regular file, and never one a link at its name points at.
  const int fd = ai_text::OpenOutput(path, ai_text::WriteMode::kUpdate, ai_text::FollowLink::kNo, 0600);
  if (fd < 0) return std::nullopt;
  ::fchmod(fd, 0600);   // the file holds passwords: an older, wider mode is narrowed too
  return SettingsFile(fd);
}

SettingsFile::~SettingsFile() {
  if (fd_ >= 0) ::close(fd_);
}

SettingsRecord SettingsFile::Read(int n) const {
  SettingsRecordBytes bytes{};
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(kSettingsRecordSize);
  while (n >= 1 && done < bytes.size()) {
    const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  std::fill(bytes.begin() + std::ptrdiff_t(done), bytes.end(), 0);
  SettingsRecord record;
  DecodeSettingsRecord(bytes, record);
  return record;
}

bool SettingsFile::Write(int n, const SettingsRecord& record) {
  if (n < 1) return false;
  SettingsRecordBytes bytes;
  EncodeSettingsRecord(record, bytes);
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(kSettingsRecordSize);
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, at + off_t(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += std::size_t(put);
  }
  return true;
}

std::filesystem::path SettingsFilePath(const Ai& ai) { return HomePath(ai, "data/AiSettings.dat"); }

// Writes the value of one record, keeping its text half as the file holds it.
void WriteSettingsValue(SettingsFile& file, int record, int value) {
  SettingsRecord r = file.Read(record);
  r.Value = value;
  file.Write(record, r);
}

// Writes the text of one record, keeping its value half as the file holds it.
void WriteSettingsText(SettingsFile& file, int record, std::string_view text) {
  SettingsRecord r = file.Read(record);
  r.SetText(text);
  file.Write(record, r);
}

bool StoreSettingsTexts(Ai& ai, const std::vector<std::pair<int, std::string>>& texts) {
  auto file = SettingsFile::OpenForWriting(SettingsFilePath(ai));
  if (!file) return false;
  for (const auto& [record, text] : texts) WriteSettingsText(*file, record, text);
  return true;
}

bool StoreSettingsValues(Ai& ai, const std::vector<std::pair<int, int>>& values) {
  auto file = SettingsFile::OpenForWriting(SettingsFilePath(ai));
  if (!file) return false;
  for (const auto& [record, value] : values) WriteSettingsValue(*file, record, value);
  return true;
}

}  // namespace core

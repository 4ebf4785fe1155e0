#include "core/text_file.h"

#include <sys/stat.h>

#include <fstream>
#include <system_error>

#include "core/input_file.h"

namespace ai_text {

std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path) {
  const auto read = ReadWholeFile(path);
  if (!read) return std::nullopt;
  const std::string& all = *read;
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool OpenForWriting(std::ofstream& out, const std::filesystem::path& path, std::ios::openmode mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  out.open(path, mode | std::ios::binary | std::ios::out);
  return out.is_open();
}

bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, bool append) {
  std::ofstream out;
  if (!OpenForWriting(out, path, append ? std::ios::app : std::ios::trunc)) return false;
  for (const auto& line : lines) out << line << "\r\n";
  out.flush();
  return bool(out);
}

bool AppendLine(const std::filesystem::path& path, std::string_view line) {
  return WriteLines(path, {std::string(line)}, true);
}

bool ReplaceLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::filesystem::path work = path;
  work += "~";
  std::error_code ec;
  if (!WriteLines(work, lines)) {
    std::filesystem::remove(work, ec);
    return false;
  }
  std::filesystem::rename(work, path, ec);
  if (!ec) return true;
  std::filesystem::remove(work, ec);
  return false;
}

}  // namespace ai_text

// The settings file data/AiSettings.dat: fixed 260-byte records, record n at (n - 1) x 260, each a
// little-endian int32 value (check box state or weight) and a 256-byte zero-terminated text (edit
// box text; numbers as number text). The record number is the id of the settings dialog control
// that edits it. The file holds passwords, so it is created readable by its owner only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ai.h"

namespace core {

inline constexpr std::size_t kSettingsRecordSize = 260;
inline constexpr std::size_t kSettingsTextSize = 256;
inline constexpr int kLastSettingsRecord = 225;   // a complete file holds records 1..225

struct SettingsRecord {
  std::int32_t Value = 0;
  std::array<char, kSettingsTextSize> Text{};

  std::string text() const;            // up to the closing zero
  void SetText(std::string_view text);   // at most 255 characters; the rest of the field is zeroed
};

using SettingsRecordBytes = std::array<unsigned char, kSettingsRecordSize>;
void EncodeSettingsRecord(const SettingsRecord& record, SettingsRecordBytes& out);
void DecodeSettingsRecord(const SettingsRecordBytes& in, SettingsRecord& record);

// One open settings file. Users open it, read or write records, and let it close.
class SettingsFile {
 public:
  // An existing file for reading; nothing when it cannot be opened.
  static std::optional<SettingsFile> OpenForReading(const std::filesystem::path& path);
  // For reading and writing, created (with its folder) when missing; made owner-only.
  static std::optional<SettingsFile> OpenForWriting(const std::filesystem::path& path);
  SettingsFile(SettingsFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  SettingsFile& operator=(SettingsFile&&) = delete;
  SettingsFile(const SettingsFile&) = delete;
  ~SettingsFile();

  // Record n; a record wholly or partly beyond the end of the file reads as zero bytes there.
  SettingsRecord Read(int n) const;
  bool Write(int n, const SettingsRecord& record);

 private:
  explicit SettingsFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

std::filesystem::path SettingsFilePath(const Ai& ai);

// Writes the value of one record, keeping its text half as the file holds it.
void WriteSettingsValue(SettingsFile& file, int record, int value);
// Writes the text of one record, keeping its value half as the file holds it.
void WriteSettingsText(SettingsFile& file, int record, std::string_view text);

// Sets the text of each listed settings record and writes it. False when the file cannot be opened.
bool StoreSettingsTexts(Ai& ai, const std::vector<std::pair<int, std::string>>& texts);
// Sets the value of each listed settings record and writes it. False when the file cannot be opened.
bool StoreSettingsValues(Ai& ai, const std::vector<std::pair<int, int>>& values);

}  // namespace core

// Text files as the Ai writes them: lines ending CR LF; read back with CR LF, LF or CR ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ai_text {

// The lines of a text file, or nothing when it cannot be opened.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path);
// Writes (or, with append, adds) lines each followed by CR LF. False when the file cannot be written.
bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, bool append = false);
bool AppendLine(const std::filesystem::path& path, std::string_view line);

}  // namespace ai_text

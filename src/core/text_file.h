// Text files as the Ai writes them: lines ending CR LF; read back with CR LF, LF or CR ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ai_text {

// The lines of a text file, or nothing when it does not open (core/input_file.h: a folder, a FIFO,
// a broken link or an unreadable file does not).
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path);
// Opens out on path with mode (binary added) unless something other than a regular file is there:
// a folder, a device, or a FIFO, whose open would wait for a reader. False when it is not open.
bool OpenForWriting(std::ofstream& out, const std::filesystem::path& path, std::ios::openmode mode);
// Writes (or, with append, adds) lines each followed by CR LF. False when the file cannot be written.
bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, bool append = false);
bool AppendLine(const std::filesystem::path& path, std::string_view line);
// Replaces the file with the lines, each followed by CR LF: they go into a work file beside it
// (its name with "~" added), which then takes the file's place, so a reader finds either the old
// file or the new one whole. False (and the file as it was) when that cannot be done.
bool ReplaceLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace ai_text

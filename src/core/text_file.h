// Text files as the Ai writes them: lines ending CR LF; read back with CR LF, LF or CR ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input_file.h"

namespace ai_text {

// The lines of a text file, or nothing when it does not open (core/input_file.h: a folder, a FIFO,
// a broken link or an unreadable file does not) or is larger than its kind allows, in bytes or in
// lines (kReadBounds). A line keeps at most the kind's longest line of characters. The lines are
// read a buffer at a time into the vector: the file is never held besides them.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path, FileKind kind = FileKind::kText,
                                                  ReadResult* result = nullptr);
// Writes (or, with append, adds) lines each followed by CR LF, opened as core/output_file.h opens.
// False when the file cannot be written.
// A link at the file's own name is followed only when asked (a name a cell gives, which the
// Firewall has looked at: core::WriteNamedLines).
bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, bool append = false,
                bool followLink = false);
bool AppendLine(const std::filesystem::path& path, std::string_view line);
// Replaces the file with the lines, each followed by CR LF, through ai_text::ReplaceFile: a work
// file beside it (its name with "~" added) takes the file's place, so a reader finds either the
// old file or the new one whole, and a link at the name is replaced, never written through. False
// (and the file as it was) when that cannot be done.
bool ReplaceLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace ai_text

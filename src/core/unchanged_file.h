// Files the Ai rewrites after every input, often with the bytes they already hold (the 6-point
// matrix, the list of changed codes). Comparing is a read; emptying a file and writing it again,
// or making a new one and renaming it, costs the file system far more (ext4 allocates the blocks
// of a file emptied or replaced that way at once). A file that holds the bytes already is left as
// it is, and one that does not is written over in place: its content is the same either way.
// What was last found or written is remembered with the file's identity and times, so that a file
// nothing has touched since is known to hold its bytes from a stat alone. A file written again and
// again is kept open and written through that descriptor while its path still names it; while its
// watch shows nothing but this program's own writes, it is written (or left alone) with no stat.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ai_text {

// The lines, each followed by CR LF, as WriteLines writes them.
std::string CrLfText(const std::vector<std::string>& lines);
// True when the file exists and holds exactly these bytes.
bool FileHolds(const std::filesystem::path& path, std::string_view bytes);

enum class Rewrite { Same, Written, Failed };
// Makes the file hold exactly `bytes`, made when missing (mode 0666 less the umask): left alone when
// it holds them already, else written over where it lies and cut to their length (no new file, no
// emptying first: both cost the file system far more than the bytes). Failed when it cannot be
// opened or written; it may then hold part of the bytes.
Rewrite WriteIfChanged(const std::filesystem::path& path, std::string_view bytes);
// Adds the bytes at the end of the file, made when missing (mode 0666 less the umask). A file
// appended to again and again is kept open while its path still names it. False when it cannot
// be opened or written; it may then hold part of the bytes.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes);
// Copies a file as std::filesystem::copy_file with overwrite_existing does (the copy is made or
// emptied, and gets the source's permissions). A small source is read once and its bytes reused
// while its stat shows it unchanged: a new cell's training file is copied from the default one.
// False, with ec set, when the source cannot be read, is larger than 64 MiB, or the copy is not
// written.
bool CopyFileOver(const std::filesystem::path& from, const std::string& to, std::error_code& ec);
// The lines, each followed by CR LF, as WriteLines writes them, through WriteIfChanged.
// False when the file could not be written.
bool WriteLinesIfChanged(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace ai_text

// Files that a cell, a setting or a packet names: the Firewall's question, and the one reader and
// the one writer of such a name.
//
// With the Firewall on, no such name may reach a file outside the start folder: a name that is
// absolute, climbs out with "..", or reaches out through a link (at any of its folders, a folder of
// the start folder included) is refused with a status line and an entry in the daily log. With the
// Firewall off every name is taken as the command takes it.
//
// Every read of such a name opens through OpenNamedInput, ReadNamedLines or ForEachNamedLine (the
// Firewall, then ai_text::OpenInput, core/input_file.h); every write through OpenNamedOutput or
// WriteNamedLines (the Firewall, then ai_text::OpenOutput, core/output_file.h). A reader that must
// hand the name to code that takes a path (the FTP client, a picture decoder, the sound player, the
// cell-block reader) takes it from CheckedNamedPath. docs/architecture.md lists every such place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai.h"
#include "core/input_file.h"
#include "core/output_file.h"

namespace core {

// Shows and logs that a command was refused a file outside the start folder.
void RefuseOutsideFile(Ai& ai, std::string_view name, std::string_view command);

// True when the command may touch `path`; otherwise the refusal is shown and logged, naming
// `name` (the name as the cell gives it) and the command.
bool FileAllowed(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command);
// The same for a name from a cell field, taken as FieldPath takes it.
bool FileAllowed(Ai& ai, std::string_view name, std::string_view command);

// The same for a folder that a command lists or walks: the start folder itself is allowed too.
bool FolderAllowed(Ai& ai, const std::filesystem::path& folder, std::string_view name, std::string_view command);

// The one reader: the Firewall is asked first (a refused name is shown and logged, and in stays
// closed), then the file opens as ai_text::InFile opens (a regular file only, never waiting), and
// a file larger than its kind's bound (ai_text::kReadBounds) is refused with a status line naming
// it. False when in is not open; *refused (when given) tells whether the Firewall said no, for a
// command that does nothing more then but goes on when the file is only missing.
bool OpenNamedInput(Ai& ai, ai_text::InFile& in, const std::filesystem::path& path, std::string_view name,
                    std::string_view command, ai_text::FileKind kind, bool* refused = nullptr);
// The same for a name from a cell field, taken as FieldPath takes it.
bool OpenNamedInput(Ai& ai, ai_text::InFile& in, std::string_view name, std::string_view command,
                    ai_text::FileKind kind, bool* refused = nullptr);
// The lines of the file as ai_text::ReadLines gives them for its kind, once the Firewall allows it;
// nothing when refused, too large (said in a status line) or not read. *refused as above.
std::optional<std::vector<std::string>> ReadNamedLines(Ai& ai, const std::filesystem::path& path,
                                                       std::string_view name, std::string_view command,
                                                       ai_text::FileKind kind, bool* refused = nullptr);
std::optional<std::vector<std::string>> ReadNamedLines(Ai& ai, std::string_view name, std::string_view command,
                                                       ai_text::FileKind kind, bool* refused = nullptr);
// Gives take each line of the file as ai_text::ForEachLine gives them for its kind, once the
// Firewall allows it; a file over its kind's bound is said in a status line naming it. Nothing
// when refused, else what ForEachLine gave.
std::optional<ai_text::ReadResult> ForEachNamedLine(Ai& ai, const std::filesystem::path& path, std::string_view name,
                                                    std::string_view command, ai_text::FileKind kind,
                                                    const ai_text::LineTake& take);
std::optional<ai_text::ReadResult> ForEachNamedLine(Ai& ai, std::string_view name, std::string_view command,
                                                    ai_text::FileKind kind, const ai_text::LineTake& take);

// For a reader that takes a path and opens it itself (the FTP client, a picture decoder, the sound
// player, the cell-block reader): the path the name gives, taken as FieldPath takes it, once the
// Firewall allows it; nothing (the refusal shown and logged) when it does not. The reader holds the
// file to its kind's bound itself.
std::optional<std::filesystem::path> CheckedNamedPath(Ai& ai, std::string_view name, std::string_view command);

// The one writer: the Firewall is asked first (a refused name is shown and logged, and out stays
// closed), then the file opens as ai_text::OutFile opens (a regular file only, never waiting).
// False when out is not open.
bool OpenNamedOutput(Ai& ai, ai_text::OutFile& out, const std::filesystem::path& path, std::string_view name,
                     std::string_view command, ai_text::WriteMode mode = ai_text::WriteMode::kTruncate);
// The same for a name from a cell field, taken as FieldPath takes it.
bool OpenNamedOutput(Ai& ai, ai_text::OutFile& out, std::string_view name, std::string_view command,
                     ai_text::WriteMode mode = ai_text::WriteMode::kTruncate);

// Writes (or, with append, adds) lines each followed by CR LF to the file a cell names, as
// ai_text::WriteLines does, once the Firewall allows it. False when refused or not written.
bool WriteNamedLines(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command,
                     const std::vector<std::string>& lines, bool append = false);

// With the Firewall on, one status line (and log entry) naming the folders of the start folder
// that are links leading outside it: nothing is written through them (core/start_folder_guard.h).
void TellOutsideFolders(Ai& ai);

}  // namespace core

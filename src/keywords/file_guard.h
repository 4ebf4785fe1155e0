// The safety switch for files named by cells. With the Firewall on, no keyword command reads,
// writes, copies, downloads into or deletes a file outside the start folder: such a name (absolute,
// climbing out with "..", or reaching out through a link) is refused with a status line and an
// entry in the daily log. With the Firewall off every name is taken as the command takes it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai.h"
#include "core/output_file.h"

namespace keywords {

// True when the command may touch `path`; otherwise the refusal is shown and logged, naming
// `name` (the name as the cell gives it) and the command.
bool FileAllowed(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command);
// The same for a name from a cell field, taken as FieldPath takes it.
bool FileAllowed(Ai& ai, std::string_view name, std::string_view command);

// Every write of a file that a cell, a setting or a packet names opens here: the Firewall is asked
// first (a refused name is shown and logged, and out stays closed), then the file opens as
// ai_text::OutFile opens (a regular file only, never waiting). False when out is not open.
bool OpenNamedOutput(Ai& ai, ai_text::OutFile& out, const std::filesystem::path& path, std::string_view name,
                     std::string_view command, ai_text::WriteMode mode = ai_text::WriteMode::kTruncate);
// The same for a name from a cell field, taken as FieldPath takes it.
bool OpenNamedOutput(Ai& ai, ai_text::OutFile& out, std::string_view name, std::string_view command,
                     ai_text::WriteMode mode = ai_text::WriteMode::kTruncate);

// Writes (or, with append, adds) lines each followed by CR LF to the file a cell names, as
// ai_text::WriteLines does, once the Firewall allows it. False when refused or not written.
bool WriteNamedLines(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command,
                     const std::vector<std::string>& lines, bool append = false);

}  // namespace keywords

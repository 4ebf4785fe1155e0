// The safety switch for files named by cells. With the Firewall on, no keyword command reads,
// writes, copies, downloads into or deletes a file outside the start folder: such a name (absolute,
// climbing out with "..", or reaching out through a link) is refused with a status line and an
// entry in the daily log. With the Firewall off every name is taken as the command takes it.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// True when the command may touch `path`; otherwise the refusal is shown and logged, naming
// `name` (the name as the cell gives it) and the command.
bool FileAllowed(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command);
// The same for a name from a cell field, taken as FieldPath takes it.
bool FileAllowed(Ai& ai, std::string_view name, std::string_view command);

}  // namespace keywords

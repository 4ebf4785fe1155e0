// The Ai's own help page: an HTML page compiled into the program and written into the start
// folder's help folder, which cell 807 names and "open help" opens.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/ai.h"

namespace core {

// The page (help/AiHelp.html of the sources).
extern const std::string_view kHelpPageText;
inline constexpr std::string_view kHelpPageFile = "help/AiHelp.html";   // under the start folder

std::filesystem::path HelpPagePath(const Ai& ai);
// Writes the page when the start folder has none (a page already there is kept). False when it is
// missing and cannot be written.
bool InstallHelpPage(const Ai& ai);
// Opens the page with the desktop's opener (a start without a desktop opens nothing) and says
// where it is in a status line.
void OpenHelpPage(Ai& ai);

}  // namespace core

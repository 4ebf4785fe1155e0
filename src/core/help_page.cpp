/*
 * Puts the built-in help page in the start folder when missing, then tries to open it.
 */
#include "core/help_page.h"

#include "core/built_in_files.h"
#include "core/status_line.h"

namespace core {

std::filesystem::path HelpPagePath(const Ai& ai) { return HomePath(ai, kHelpPageFile); }

bool InstallHelpPage(const Ai& ai) { return WriteWhenMissing(HelpPagePath(ai), kHelpPageText); }

void OpenHelpPage(Ai& ai) {
  const std::filesystem::path page = HelpPagePath(ai);
  InstallHelpPage(ai);
  // Open is reached only with a desktop; without one, or when it fails, the status line just gives
  // the path.
  const bool opened = ai.platform.HasDesktop() && ai.platform.programs().Open(page);
  ai.shell.ScroleWords = std::string(opened ? "HELP:       opening the help page " : "HELP:       the help page is ") +
                         page.string();
  Scrole(ai);
}

}  // namespace core

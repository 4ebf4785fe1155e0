#include "core/help_page.h"

#include <system_error>

#include "core/output_file.h"
#include "core/status_line.h"

namespace core {

std::filesystem::path HelpPagePath(const Ai& ai) { return HomePath(ai, kHelpPageFile); }

bool InstallHelpPage(const Ai& ai) {
  namespace fs = std::filesystem;
  const fs::path page = HelpPagePath(ai);
  std::error_code ec;
  if (fs::exists(page, ec)) return true;
  fs::create_directories(page.parent_path(), ec);
  // Written beside the page first and then renamed (ai_text::ReplaceFile), so a page cut short is
  // never left in place and a link planted at either name is never written through.
  return ai_text::ReplaceFile(page, [](std::ostream& out) {
    out.write(kHelpPageText.data(), std::streamsize(kHelpPageText.size()));
    return bool(out);
  });
}

void OpenHelpPage(Ai& ai) {
  const std::filesystem::path page = HelpPagePath(ai);
  InstallHelpPage(ai);
  const bool opened = ai.platform.HasDesktop() && ai.platform.programs().Open(page);
  ai.shell.ScroleWords = std::string(opened ? "HELP:       opening the help page " : "HELP:       the help page is ") +
                         page.string();
  Scrole(ai);
}

}  // namespace core

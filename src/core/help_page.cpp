#include "core/help_page.h"

#include <fstream>
#include <system_error>

#include "core/status_line.h"

namespace core {

std::filesystem::path HelpPagePath(const Ai& ai) { return HomePath(ai, kHelpPageFile); }

bool InstallHelpPage(const Ai& ai) {
  namespace fs = std::filesystem;
  const fs::path page = HelpPagePath(ai);
  std::error_code ec;
  if (fs::exists(page, ec)) return true;
  fs::create_directories(page.parent_path(), ec);
  // Written beside the page first and then renamed, so a page cut short is never left in place.
  const fs::path part = page.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(kHelpPageText.data(), std::streamsize(kHelpPageText.size()));
    if (!out.flush()) {
      out.close();
      fs::remove(part, ec);
      return false;
    }
  }
  fs::rename(part, page, ec);
  if (ec) fs::remove(part, ec);
  return fs::exists(page, ec);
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

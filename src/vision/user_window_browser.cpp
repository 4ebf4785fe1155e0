/*
 * Carries what the web controls of the user window report into the program, and addresses back to
 * them. BrowserHandler splits events by notify code: a status text updates the loading flag, while
 * a page message is parsed first and then becomes either a cell activation or outside input.
 * Navigation finds its control through BrowserCells, filled when the window is built, and does
 * nothing for an empty slot.
 */
#include "vision/user_window_browser.h"

#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "engine/activation.h"
#include "vision/user_window.h"

namespace vision {

namespace {

using ai_text::NumText;

constexpr std::string_view kCellWord = "aicell";

void Say(Ai& ai, std::string text) {
  ai.shell.ScroleWords = std::move(text);
  Scrole(ai);
}

void StatusText(Ai& ai, const std::string& status) {
  auto& v = ai.vision;
  ai.shell.MiscVar = status;
  if (status == "Done") {
    // A "Done" gives a notice only after a status text holding "..." has set the flag, so a load
    // is announced once.
    if (v.BrowserLoading == 1) {
      v.BrowserLoading = 0;
      ai.shell.PendingNotice = "Done";
    }
    ai.shell.MiscVar.clear();
    return;
  }
  if (status.empty()) return;
  if (ai_text::Contains(status, "...")) v.BrowserLoading = 1;
  Notifications(ai, status);
}

void PageSent(Ai& ai, std::string_view message) {
  const PageMessage m = ReadPageMessage(message);
  constexpr std::string_view head = "WEB: RX:    ";
  if (m.cell) {
    // Tested before the range, so with the firewall on the answer is the same whether or not the
    // cell exists.
    if (ai.shell.Firewall == 1) {
      Say(ai, std::string(head) + "firewall rejected cell activation aicell" + NumText(*m.cell));
      return;
    }
    if (*m.cell < 2 || *m.cell > ai.brain.BDLastEntry) {
      Say(ai, std::string(head) + "no such cell aicell" + NumText(*m.cell));
      return;
    }
    Say(ai, std::string(head) + "aicell" + NumText(*m.cell));
    engine::NNActivateCell(ai, *m.cell, "BrowserHandler...web page");
    return;
  }
  if (m.text.empty()) return;
  Say(ai, std::string(head) + m.text);
  PutInInputFromOutside(ai, m.text);
}

}  // namespace

PageMessage ReadPageMessage(std::string_view message) {
  PageMessage m;
  const std::string text = ai_text::Trim(message.substr(0, 1000));
  if (text.size() > kCellWord.size() && ai_text::LowerCase(text.substr(0, kCellWord.size())) == kCellWord) {
    const std::string number = ai_text::Trim(text.substr(kCellWord.size()));
    // At most nine digits keep std::stoi inside an int. "aicell 12" gives cell 12, while "aicell
    // -3" or "aicell12x" goes on as plain text.
    const bool digits = !number.empty() && number.size() <= 9 &&
                        number.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
      m.cell = std::stoi(number);
      return m;
    }
  }
  m.text = ai_text::Cut254(text);
  return m;
}

void BrowserHandler(Ai& ai, const platform::Event& e) {
  if (e.code == platform::kNotifyWebStatus)
    StatusText(ai, e.text);
  else if (e.code == platform::kNotifyWebMessage)
    PageSent(ai, e.text);
}

void BrowserNavigate(Ai& ai, int browser, std::string_view address) {
  if (browser < 1 || browser > kMaxBrowsers) return;
  const int cell = ai.vision.BrowserCells[std::size_t(browser)];
  auto& ui = ai.platform.ui();
  const platform::WindowId w = ai.vision.UserWin;
  if (cell == 0 || w == 0 || !ui.HasControl(w, cell)) return;
  ui.SetText(w, cell, address);
}

}  // namespace vision

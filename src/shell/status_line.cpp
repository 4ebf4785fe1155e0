// Minimal status line until the full scroll box, log and message services land: lines are kept
// in ScroleLines (newest last) and traced; the log entry and notices are not written yet.
#include "shell/status_line.h"

#include <algorithm>

void Scrole(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.ScroleWords.empty() || sh.ScroleWords == sh.LastScroleWords) return;
  if (sh.DebugMode == 2) ai.platform.debug().Write("[Ai " + sh.AiName + "] " + sh.ScroleWords);
  std::rotate(sh.ScroleLines.begin(), sh.ScroleLines.begin() + 1, sh.ScroleLines.end());
  sh.ScroleLines.back() = sh.ScroleWords;
  sh.LastScroleWords = sh.ScroleWords;
  Trace(ai, "Scrole..." + sh.ScroleWords);
}

void PutToLog(Ai&) {}

void ShowMsg(Ai& ai, std::string_view message, std::string_view title) {
  ai.shell.ScroleWords = "MSG:        " + std::string(title) + ", " + std::string(message);
  Scrole(ai);
  ai.shell.LogFields[3] = std::string(title) + " - " + std::string(message);
  PutToLog(ai);
}

void Notifications(Ai& ai, std::string_view text) {
  if (text == "Finished") ai.shell.PendingNotice = " ";
  Trace(ai, "Notifications:" + std::string(text));
}

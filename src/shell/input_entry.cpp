#include "shell/input_entry.h"

#include "pipeline/input_driver.h"
#include "replies/background_replies.h"
#include "shell/main_window.h"
#include "core/status_line.h"
#include "core/text.h"

namespace shell {

namespace {
constexpr int kMainTimer = 1;
constexpr std::size_t kMaxInputLength = 200;
}  // namespace

void PutInput(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  auto& loop = ai.platform.loop();

  if (sh.EditPause == 1) {
    Notifications(ai, "Creating new NNE cell conections with changed output...");
    replies::DTLearning(ai);
    sh.EditPause = 0;
    loop.SetTimer(sh.AiWin, kMainTimer, sh.TimerLength);
    Notifications(ai, "Timer started...");
    ui.SetFocus(sh.AiWin, kInputBox);
    return;
  }

  // Enter or "OK" ends a running 6P learning pass.
  ai.replies.NNETFWordsFlag = 0;

  // Enter during a running input (reached through a message pump) must not start a second input
  // inside the first, nor touch its registers or the timer: the driver holds it for the next tick.
  if (ai.pipeline.InputBusy == 1) {
    pipeline::Timer1(ai);
    return;
  }

  sh.MainTimerStopped = 0;
  loop.KillTimer(sh.AiWin, kMainTimer);

  ai.pipeline.InputBoxText = ui.GetText(sh.AiWin, kInputBox);
  if (ai.pipeline.InputBoxText.size() > kMaxInputLength) {
    ai.pipeline.LastInputSeen.clear();
    ai.pipeline.ToPrint = "Input overload...";
  } else {
    ai.pipeline.LastInputSeen = ai.pipeline.InputBoxText;
  }

  pipeline::Timer1(ai);

  if (sh.Run == 0) return;
  if (sh.WindowHidden != 1) ui.SetFocus(sh.AiWin, kInputBox);
  loop.SetTimer(sh.AiWin, kMainTimer, sh.TimerLength);
}

void SetInputFocus(Ai& ai) {
  auto& sh = ai.shell;
  sh.FocusScriptPath = HomePath(ai, "scripts/SetFocus.aut").string();
  if (sh.WindowHidden == 1) {
    ai.platform.ui().ShowWindow(sh.AiWin, true);
    ai.platform.ui().ActivateWindow(sh.AiWin);
    sh.WindowHidden = 0;
    RemoveTrayIcon(ai, sh.AiWin);
    ai.platform.ui().SetFocus(sh.AiWin, kInputBox);
    return;
  }
  // The script is opened as a document by the program registered for its type; no command line
  // is built from it.
  if (sh.Firewall != 1) ai.platform.programs().Open(sh.FocusScriptPath);
}

}  // namespace shell

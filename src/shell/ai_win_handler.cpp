// Until the full handler lands (buttons, Enter, the timers, the tray menu, the hints), the main
// window's handler keeps the event registers, lays the window out when it is resized, comes back
// from the tray on a double click and ends the program on the close box.
#include "shell/ai_win_handler.h"

#include "shell/ai.h"
#include "shell/main_window.h"

namespace shell {

void AiWinHandler(Ai& ai, const platform::Event& e) {
  auto& sh = ai.shell;
  sh.EventControlId = e.control;
  sh.EventNotifyCode = e.code;
  switch (e.kind) {
    case platform::EventKind::Tray:
      sh.EventMessage = platform::kMouseMove;   // tray notifications come as mouse moves
      sh.EventMouseX = e.code;
      if (e.code == platform::kLeftDoubleClick) {
        sh.SendToTrayOn = 0;
        SendToTray(ai);
      }
      break;
    case platform::EventKind::Mouse:
      sh.EventMessage = e.code;
      sh.EventMouseX = e.x;
      sh.EventMouseY = e.y;
      break;
    case platform::EventKind::Size:
      if (sh.CheckBox6 != 1) ResizeMainControls(ai);
      break;
    case platform::EventKind::Close:
      sh.Run = 0;
      break;
    default:
      break;
  }
}

}  // namespace shell

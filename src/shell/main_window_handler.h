// The event handler of the main window AiWin and its eleven timers.
#pragma once

#include "platform/message_channel.h"
#include "platform/ui.h"
#include "core/ai.h"

namespace shell {

// Custom event codes of the main window.
inline constexpr int kWindowDestroyed = 2;      // the window was destroyed
inline constexpr int kCharacterChannel = platform::kWindowMessage;   // param: a character code, or 0x100 = new text
inline constexpr int kCharacterStart = platform::kWindowMessageStart;

// Timers of AiWin.
inline constexpr int kMainTimer = 1;

// Every event of AiWin: two passes over the dispatch table (window end, menu entries and
// controls 1 to 5 first; everything else second).
void AiWinHandler(Ai& ai, const platform::Event& event);

// One tick of the main timer.
void MainTick(Ai& ai);

}  // namespace shell

// Bringing text into the Ai: Enter or "OK" in the main window, the put-in slots that every other
// part queues its input through, and bringing the user back to the input box.
#pragma once

#include <string_view>

#include "shell/ai.h"

namespace shell {

// Enter or "OK": takes the input box at once, or teaches the edited output line after the user
// touched it.
void PutInput(Ai& ai);
// Queues a text as a coming input: the first slot when it is empty, else the second (replacing
// what the second held).
// fromUser marks text the user gave (the command line): only such text may use the preset words
// that end or restart the Ai.
void PutInInput(Ai& ai, std::string_view text, bool fromUser = false);
// Brings the main window back from the tray, or else opens the focus script.
void SetInputFocus(Ai& ai);

}  // namespace shell

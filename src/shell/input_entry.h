// Bringing text into the Ai: Enter or "OK" in the main window, and bringing the user back to the
// input box.
#pragma once

#include <string_view>

#include "core/ai.h"
#include "core/put_in_input.h"

namespace shell {

// Enter or "OK": takes the input box at once, or teaches the edited output line after the user
// touched it.
void PutInput(Ai& ai);
// Brings the main window back from the tray, or else opens the focus script.
void SetInputFocus(Ai& ai);

}  // namespace shell

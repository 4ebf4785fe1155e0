// FastScript: a short script of cell words played one line per tick of timer 4 while the main
// timer is held stopped; each line's cell drives the board's digital outputs.
#pragma once

#include <array>
#include <string>

#include "core/ai.h"

namespace shell {

inline constexpr int kFastScriptTimer = 4;
inline constexpr int kFastScriptMaxLines = 98;
inline constexpr int kFastScriptFirstDelayMs = 100;
inline constexpr int kFastScriptDefaultDelayMs = 500;

// Loads a script for the keyword "fastscript" from the keyword registers (the file named by f9,
// or scripts/ + f8 when f9 is empty), holds the main timer and starts timer 4 with 100 ms.
void FastScriptKeyword(Ai& ai);

// Plays the next line; timer 4's tick calls it after stopping timer 4. It starts timer 4 again
// with the line delay, or, at the end of the script, gives the main timer back.
void FastScript(Ai& ai);

}  // namespace shell

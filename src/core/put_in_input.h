// The two put-in slots through which every part queues a coming input.
#pragma once

#include <string_view>

#include "core/ai.h"

// Queues a text as a coming input: the first slot when it is empty, else the second (replacing
// what the second held).
// fromUser marks text the user gave (the command line): only such text may use the preset words
// that end or restart the Ai.
void PutInInput(Ai& ai, std::string_view text, bool fromUser = false);
// Queues a text that came from outside the Ai (a line of a file being fed in): the input it
// becomes is marked as outside input, so it neither uses the preset words nor changes cells.
void PutInInputFromOutside(Ai& ai, std::string_view text);

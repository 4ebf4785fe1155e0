// Input entry: queueing texts as coming input.
#pragma once

#include <string_view>

#include "shell/ai.h"

namespace shell {

// Queues a text as a coming input in the first free put-in slot; a text put in while both are
// full replaces the second. fromUser marks text the user gave (the command line): only such
// text may use the preset words that end or restart the Ai.
void PutInInput(Ai& ai, std::string_view text, bool fromUser = false);

}  // namespace shell

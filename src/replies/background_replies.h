// Reply-method work started from the background tick and the main window.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"
#include "replies/wheat_stone_bridge.h"

namespace replies {

// Teaches the edited output line as the reply to the last input.
void DTLearning(Ai& ai);

}  // namespace replies

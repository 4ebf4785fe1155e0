// Speech.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

// Speaks the text; waitMode 1 waits for the end.
void Speak(Ai& ai, std::string_view text, int speechMode, int waitMode);

}  // namespace devices

// Colour texts held in cells: a name, ":", then red, green and blue separated by "," ("rgb:0,255,0").
#pragma once

#include <string_view>

#include "platform/ui.h"
#include "core/ai.h"

namespace vision {

// The colour value red + 256 x green + 65536 x blue, the numbers also left in RefColour[1..3];
// 0 (black) when the text holds no ":". Numbers beyond the third are ignored.
int ParseColour(Ai& ai, std::string_view text);

// A colour value as the toolkit takes it: each channel is its byte of the value.
platform::Colour ColourOf(int value);

}  // namespace vision

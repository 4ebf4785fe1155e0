// Builders of nine-digit network codes from the input.
#pragma once

#include "shell/ai.h"

namespace engine {

// A ToPrint of exactly nine "0"/"1" characters becomes the input network code NNCodeInInput
// (when none was found yet).
void NNCodeDetect(Ai& ai);

}  // namespace engine

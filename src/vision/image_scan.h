// Image sampling into cell networks.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace vision {

// Samples an 18 x 9 pixel block at x, y (mode "win" or "lc") into weights 1..162 of the buffered cell.
void ImageToNNInputs(Ai& ai, int x, int y, std::string_view mode);

}  // namespace vision

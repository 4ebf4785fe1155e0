// Image sampling into cell networks.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace vision {

// Samples an 18 x 9 pixel block at x, y (mode "win" or "lc") into weights 1..162 of the buffered cell.
// f3 of the buffered cell becomes the block's brightness code (its mean colour halved below 512).
void ImageToNNInputs(Ai& ai, int x, int y, std::string_view mode);
// The weight of one pixel: its colour shifted by the block's distance from the middle of the
// colour range, in units of ten million, small values pushed away from 0, kept within -1..1.
float SampleWeight(double colour, double shift);

}  // namespace vision

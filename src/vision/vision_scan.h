// The vision scan: 9 x 9 pixel blocks of the image window become nine row codes each ("1" for a
// dark pixel), which run through the cells of a list file; the outputs of a 3 x 3 grid of blocks
// make an image code "si:..." that is looked up in the Translation File, and learnt when new.
#pragma once

#include "core/ai.h"
#include "vision/vision_windows.h"

namespace vision {

inline constexpr int kVisionScanCell = 921;
// The colour value above which a pixel counts as light: RGB(100, 100, 100).
inline constexpr unsigned kLightAbove = 100u + 256u * 100u + 65536u * 100u;

// Adds the Translation File cell (type 131) for the image code in ToPrint.
void NNEScanImageCode(Ai& ai);

}  // namespace vision

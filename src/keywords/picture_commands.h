// Keyword commands of the picture store: the image window, the DirectX window, the image load and
// scan thread, and image region, merge, instructions and save.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

// "imageloadscan": start the image load and scan thread.
void KwImageLoadScan(Ai& ai);
// "imageregion": enlarge a region of the image array.
void KwImageRegion(Ai& ai);
// "imagemerge": merge an image file into the image array.
void KwImageMerge(Ai& ai);
// "imagestep": DirectX scan step set to f4 when it is 1 to 10.
void KwImageStep(Ai& ai);
// "imageinstructions": region of the pixel class map to a text file.
void KwImageInstructions(Ai& ai);
// "imageshow": draw the image array on the DirectX window.
void KwImageShow(Ai& ai);
// "imagesave": save the image array as a bitmap file.
void KwImageSave(Ai& ai);
// "imageload": load an image file into the image window.
void KwImageLoad(Ai& ai);

}  // namespace keywords

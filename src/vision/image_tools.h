// Picture tools on ImageArray and the DirectX screen: enlarge a region ("imageregion"), merge a
// picture file ("imagemerge"), turn the pixel classes into marks and a text file
// ("imageinstructions") and save a 24-bit BMP file ("imagesave"). Parameters come from the keyword
// cell in the record buffer.
#pragma once

#include "core/ai.h"

namespace vision {

// f1, f2: top left; f3, f4: width and height of the region shown enlarged on the whole screen.
void ImageRegion(Ai& ai);
// f1 mode, f3 threshold, f7 reference colour, f9 the picture; only with the DirectX window on.
void ImageMerge(Ai& ai);
// f1, f2, f3, f4 the region, f12 the step, f7/f8 texts of marked/unmarked pixels, f10 the text
// after each column, f9 the output file, KeywordF11 the classes to mark.
void ImageInstructions(Ai& ai);
// Writes ImageArray (mode 1) or the DirectX screen as a BMP file named by KeywordFileParam.
void ImageSaveHTML(Ai& ai, int mode);

}  // namespace vision

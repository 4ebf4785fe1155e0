// Keyword commands of the image scans: the colour processor scan and the grey-type scan.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include "core/ai.h"

namespace keywords {

// "imagescanfunctions": the colour processor scan of the image array; the walk returns after it.
void KwImageScanFunctions(Ai& ai);
// "greytype": the grey-type scan of the image array.
void KwGreyType(Ai& ai);
// "imagescanfunctionscalibrate": the colour processor scan in several passes that raise the
// threshold of the keyword cell.
void KwImageScanFunctionsCalibrate(Ai& ai);

}  // namespace keywords

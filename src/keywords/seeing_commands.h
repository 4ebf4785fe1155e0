// Keyword commands of the image scans: the colour processor scan and the grey-type scan.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

// "imagescanfunctions": colour-processor scan of the image array.
void KwImageScanFunctions(Ai& ai);
// "greytype": grey-type scan of the image array.
void KwGreyType(Ai& ai);
// "imagescanfunctionscalibrate": colour-processor scan, calibration mode.
void KwImageScanFunctionsCalibrate(Ai& ai);

// Command words whose handlers still do nothing but trace (a test checks this list).
inline constexpr std::string_view kSeeingCommandsNotBuilt[] = {
    "imagescanfunctions",
    "greytype",
    "imagescanfunctionscalibrate",
};

}  // namespace keywords

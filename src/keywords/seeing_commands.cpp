#include "keywords/seeing_commands.h"

#include "keywords/keyword_table.h"

namespace keywords {

void KwImageScanFunctions(Ai& ai) { CommandNotBuilt(ai, "imagescanfunctions"); }
void KwGreyType(Ai& ai) { CommandNotBuilt(ai, "greytype"); }
void KwImageScanFunctionsCalibrate(Ai& ai) { CommandNotBuilt(ai, "imagescanfunctionscalibrate"); }

}  // namespace keywords

#include "keywords/seeing_commands.h"

#include "vision/colour_processor.h"
#include "vision/grey_type.h"

namespace keywords {

// The dispatcher runs on the GUI thread only (other threads post their activations to it), so the
// scans never share the image array or the record buffer with another thread.
void KwImageScanFunctions(Ai& ai) { vision::ColourProcessor(ai, "imagescanfunctions"); }
void KwGreyType(Ai& ai) { vision::CPGreyType(ai); }
void KwImageScanFunctionsCalibrate(Ai& ai) { vision::ColourProcessor(ai, "imagescanfunctionscalibrate"); }

}  // namespace keywords

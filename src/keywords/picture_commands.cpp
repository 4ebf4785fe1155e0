/*
 * Forwards the picture commands to the vision functions, which get nothing but the shared Ai
 * state; the save command alone adds an argument, f1 of the keyword cell, so that cell must still
 * be in the record buffer.
 */
#include "keywords/picture_commands.h"

#include "vision/dx_window.h"
#include "vision/image_load_scan.h"
#include "vision/image_tools.h"
#include "vision/image_window.h"

namespace keywords {

void KwImageLoadScan(Ai& ai) { vision::ImageLoadScanCommand(ai); }
void KwImageRegion(Ai& ai) { vision::ImageRegion(ai); }
void KwImageMerge(Ai& ai) { vision::ImageMerge(ai); }
void KwImageStep(Ai& ai) { vision::ImageStepCommand(ai); }
void KwImageInstructions(Ai& ai) { vision::ImageInstructions(ai); }
void KwImageShow(Ai& ai) { vision::ImageShowCommand(ai); }
// f1 1 saves the image array, anything else the DirectX screen.
void KwImageSave(Ai& ai) { vision::ImageSaveHTML(ai, ai.brain.NNExpandedFields.Translation1); }
void KwImageLoad(Ai& ai) { vision::ImageLoadCommand(ai); }

}  // namespace keywords

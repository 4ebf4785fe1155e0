// The image window and the drawing window of the image array.
#pragma once

#include "core/ai.h"

namespace vision {

// Shows the image window when its setting is on.
void ShowImageWindow(Ai& ai);
// Opens the drawing window of the image array and draws the background picture.
void CreateDXWindow(Ai& ai);
// Closes the drawing window, releasing its drawing surface first.
void CloseDXWindow(Ai& ai);

// Redraws the image window.
void RedrawImageWindow(Ai& ai);
// Scans the current image into network codes.
void NNEVisionScan(Ai& ai);
// One step of the talking face.
void TalkFaceTick(Ai& ai);

}  // namespace vision

// The vision windows: the image window, the DirectX window, the vision scan and the face.
#pragma once

#include "core/ai.h"
#include "vision/dx_window.h"
#include "vision/image_window.h"

namespace vision {

// Scans the current image into network codes.
void NNEVisionScan(Ai& ai);
// One step of the talking face.
void TalkFaceTick(Ai& ai);

}  // namespace vision

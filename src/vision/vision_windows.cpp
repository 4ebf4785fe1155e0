#include "vision/vision_windows.h"

namespace vision {

// The vision scan and the face arrive with their own work.
void NNEVisionScan(Ai&) {}
void TalkFaceTick(Ai&) {}

}  // namespace vision

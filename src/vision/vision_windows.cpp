#include "vision/vision_windows.h"

namespace vision {

// The vision windows arrive with the vision work; until then nothing is opened.
void ShowImageWindow(Ai&) {}
void CreateDXWindow(Ai&) {}
void CloseDXWindow(Ai&) {}

// The image window's drawing, the vision scan and the face arrive with vision.
void RedrawImageWindow(Ai&) {}
void NNEVisionScan(Ai&) {}
void TalkFaceTick(Ai&) {}

}  // namespace vision

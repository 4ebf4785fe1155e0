#include "vision/vision_windows.h"

namespace vision {

// The vision windows arrive with the vision work; until then nothing is opened.
void ShowImageWindow(Ai&) {}
void CreateDXWindow(Ai&) {}
void CloseDXWindow(Ai&) {}

}  // namespace vision

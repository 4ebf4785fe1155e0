#include "vision/image_scan.h"

namespace vision {

// Images and the DirectX window arrive with the vision work; until then nothing is sampled.
void ImageToNNInputs(Ai&, int, int, std::string_view) {}
void CreateDXWindow(Ai&) {}
void CloseDXWindow(Ai&) {}

}  // namespace vision

#include "vision/image_scan.h"

namespace vision {

// Image sampling arrives with the vision work; until then nothing is sampled.
void ImageToNNInputs(Ai&, int, int, std::string_view) {}

}  // namespace vision

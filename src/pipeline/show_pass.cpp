// Minimal body until the stage order of the input processing lands.
#include "pipeline/show_pass.h"

namespace pipeline {

void ShowPass(Ai&) {}

}  // namespace pipeline

// Minimal bodies until this work is built.
#include "brain/training_files.h"

namespace brain {

void SetupNNE([[maybe_unused]] Ai& ai) {}

}  // namespace brain

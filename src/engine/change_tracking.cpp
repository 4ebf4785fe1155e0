#include "engine/change_tracking.h"

namespace engine {

// Change tracking arrives with the cell engine; until then nothing is recorded.
void NNECheckChange(Ai&) {}

void NNECCNew(Ai&) {}

}  // namespace engine

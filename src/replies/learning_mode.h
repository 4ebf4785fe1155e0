// Learning Mode.
#pragma once

#include "shell/ai.h"

namespace replies {

// Stores the Learning Mode answer to the previous question; run before the input is processed.
void LearningPutInTF(Ai& ai);

}  // namespace replies

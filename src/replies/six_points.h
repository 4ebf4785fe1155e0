// The 6P association method.
#pragma once

#include "shell/ai.h"

namespace replies {

// Puts the last found input word cell into the 6P lists; called for every found word cell.
void NNETF(Ai& ai);

}  // namespace replies

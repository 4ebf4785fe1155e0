// The talking face.
#pragma once

#include "core/ai.h"

namespace vision {

// Starts the talking mouth for the words of UDPOut.
void TalkFaceStart(Ai& ai);

}  // namespace vision

// Keyword and UDP tags: running a keyword command from a cell, sending cells and SwopVar to peers.
#pragma once

#include "core/ai.h"

namespace engine {

void NNEKeyword(Ai& ai);
void NNETagsOUDPCell(Ai& ai);
void NNETagsSwopVarUDP(Ai& ai);

}  // namespace engine

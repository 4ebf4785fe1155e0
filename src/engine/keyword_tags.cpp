// The keyword and UDP tags arrive with their own work; until then they change nothing.
#include "engine/keyword_tags.h"

namespace engine {

void NNEKeyword(Ai&) {}
void NNETagsOUDPCell(Ai&) {}
void NNETagsSwopVarUDP(Ai&) {}

}  // namespace engine

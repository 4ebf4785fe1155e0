// The user-window tags arrive with their own work; until then they change nothing.
#include "engine/user_window_tags.h"

namespace engine {

void NNETagsUWImage(Ai&) {}
void NNETagsUWTextIn(Ai&) {}
void NNETagsUWList(Ai&) {}
void NNETagsUWCheck(Ai&) {}
void NNETagsUWFile(Ai&) {}
void NNETagsUWPrint(Ai&) {}

}  // namespace engine

// User-window tags: images, text boxes, lists, check boxes, file requesters and printing.
#pragma once

#include "core/ai.h"

namespace engine {

void NNETagsUWImage(Ai& ai);
void NNETagsUWTextIn(Ai& ai);
void NNETagsUWList(Ai& ai);
void NNETagsUWCheck(Ai& ai);
void NNETagsUWFile(Ai& ai);
void NNETagsUWPrint(Ai& ai);

}  // namespace engine

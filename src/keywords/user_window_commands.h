// Keyword commands of the vision scan into cell codes, the user window and the talking face.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

// "uwsave": save the user-window cells to a file.
void KwUWSave(Ai& ai);
// "face": draw the talking face.
void KwFace(Ai& ai);
// "faceon": talking face on.
void KwFaceOn(Ai& ai);
// "faceoff": talking face off.
void KwFaceOff(Ai& ai);
// "nnescanimage": vision scan of the image into a code.
void KwNNEScanImage(Ai& ai);

}  // namespace keywords

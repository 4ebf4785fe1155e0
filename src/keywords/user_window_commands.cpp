#include "keywords/user_window_commands.h"

#include "keywords/keyword_table.h"

namespace keywords {

void KwUWSave(Ai& ai) { CommandNotBuilt(ai, "uwsave"); }
void KwFace(Ai& ai) { CommandNotBuilt(ai, "face"); }
void KwFaceOn(Ai& ai) { CommandNotBuilt(ai, "faceon"); }
void KwFaceOff(Ai& ai) { CommandNotBuilt(ai, "faceoff"); }
void KwNNEScanImage(Ai& ai) { CommandNotBuilt(ai, "nnescanimage"); }

}  // namespace keywords

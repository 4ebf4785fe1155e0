#include "keywords/image_link_commands.h"

#include "keywords/keyword_table.h"

namespace keywords {

void KwImageAudio(Ai& ai) { CommandNotBuilt(ai, "imageaudio"); }
void KwImagePlay(Ai& ai) { CommandNotBuilt(ai, "imageplay"); }
void KwImageChangeSend(Ai& ai) { CommandNotBuilt(ai, "imagechangesend"); }
void KwImageAnalog(Ai& ai) { CommandNotBuilt(ai, "imageanalog"); }
void KwImageAnalogReset(Ai& ai) { CommandNotBuilt(ai, "imageanalogreset"); }
void KwMapShow(Ai& ai) { CommandNotBuilt(ai, "mapshow"); }
void KwMapCreate(Ai& ai) { CommandNotBuilt(ai, "mapcreate"); }
void KwMapPlace(Ai& ai) { CommandNotBuilt(ai, "mapplace"); }

}  // namespace keywords

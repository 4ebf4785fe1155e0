#include "keywords/picture_commands.h"

#include "keywords/keyword_table.h"

namespace keywords {

void KwImageLoadScan(Ai& ai) { CommandNotBuilt(ai, "imageloadscan"); }
void KwImageRegion(Ai& ai) { CommandNotBuilt(ai, "imageregion"); }
void KwImageMerge(Ai& ai) { CommandNotBuilt(ai, "imagemerge"); }
void KwImageStep(Ai& ai) { CommandNotBuilt(ai, "imagestep"); }
void KwImageInstructions(Ai& ai) { CommandNotBuilt(ai, "imageinstructions"); }
void KwImageShow(Ai& ai) { CommandNotBuilt(ai, "imageshow"); }
void KwImageSave(Ai& ai) { CommandNotBuilt(ai, "imagesave"); }
void KwImageLoad(Ai& ai) { CommandNotBuilt(ai, "imageload"); }

}  // namespace keywords

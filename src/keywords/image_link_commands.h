// Keyword commands of image change packets, the location map, and image sound and the analog
// display.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include "core/ai.h"

namespace keywords {

// "imageaudio": image to sound and sound to image (f1 mode, f9 and f10 files).
void KwImageAudio(Ai& ai);
// "imageplay": step a scan point over the DirectX window.
void KwImagePlay(Ai& ai);
// "imagechangesend": send the image array, or its changes, over UDP (f1 mode).
void KwImageChangeSend(Ai& ai);
// "imageanalog": draw the K8055 analog inputs as coloured blocks.
void KwImageAnalog(Ai& ai);
// "imageanalogreset": range of the analog display set to f2 and f3.
void KwImageAnalogReset(Ai& ai);
// "mapshow": draw the location map.
void KwMapShow(Ai& ai);
// "mapcreate": build the location map.
void KwMapCreate(Ai& ai);
// "mapplace": move on the location map.
void KwMapPlace(Ai& ai);

}  // namespace keywords

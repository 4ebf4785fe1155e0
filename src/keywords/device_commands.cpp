#include "keywords/device_commands.h"

#include "keywords/keyword_table.h"

namespace keywords {

void KwPauseSong(Ai& ai) { CommandNotBuilt(ai, "pausesong"); }
void KwA1Max(Ai& ai) { CommandNotBuilt(ai, "a1max"); }
void KwA2Max(Ai& ai) { CommandNotBuilt(ai, "a2max"); }
void KwA1MaxReset(Ai& ai) { CommandNotBuilt(ai, "a1maxreset"); }
void KwA2MaxReset(Ai& ai) { CommandNotBuilt(ai, "a2maxreset"); }
void KwMidiStartInput(Ai& ai) { CommandNotBuilt(ai, "midistartinput"); }
void KwMidiStopInput(Ai& ai) { CommandNotBuilt(ai, "midistopinput"); }
void KwR2D2On(Ai& ai) { CommandNotBuilt(ai, "r2d2on"); }
void KwR2D2Off(Ai& ai) { CommandNotBuilt(ai, "r2d2off"); }
void KwBeep(Ai& ai) { CommandNotBuilt(ai, "beep"); }
void KwDInActivateOn(Ai& ai) { CommandNotBuilt(ai, "dinactivateon"); }
void KwDInActivateOff(Ai& ai) { CommandNotBuilt(ai, "dinactivateoff"); }
void KwAOutNNEOn(Ai& ai) { CommandNotBuilt(ai, "aoutnneon"); }
void KwAOutNNEOff(Ai& ai) { CommandNotBuilt(ai, "aoutnneoff"); }
void KwDOutNNEOn(Ai& ai) { CommandNotBuilt(ai, "doutnneon"); }
void KwDOutNNEOff(Ai& ai) { CommandNotBuilt(ai, "doutnneoff"); }
void KwPlayWavSound(Ai& ai) { CommandNotBuilt(ai, "playwavsound"); }
void KwUSBStopDInF10ms(Ai& ai) { CommandNotBuilt(ai, "usbstopdinf10ms"); }
void KwNNEqualsWSBR(Ai& ai) { CommandNotBuilt(ai, "nn=wsbr"); }
void KwNNA1In(Ai& ai) { CommandNotBuilt(ai, "nna1in"); }
void KwNNA2In(Ai& ai) { CommandNotBuilt(ai, "nna2in"); }
void KwAnalogueInputToInput(Ai& ai) { CommandNotBuilt(ai, "analogueinputtoinput"); }
void KwAnalogueInputToOutput(Ai& ai) { CommandNotBuilt(ai, "analogueinputtooutput"); }
void KwClearAllDigital(Ai& ai) { CommandNotBuilt(ai, "clearalldigital"); }
void KwUSBOn(Ai& ai) { CommandNotBuilt(ai, "usbon"); }
void KwUSBOff(Ai& ai) { CommandNotBuilt(ai, "usboff"); }
void KwPlaySong(Ai& ai) { CommandNotBuilt(ai, "playsong"); }
void KwStopSongAtNext(Ai& ai) { CommandNotBuilt(ai, "stopsongatnext"); }
void KwStopSong(Ai& ai) { CommandNotBuilt(ai, "stopsong"); }
void KwNextSong(Ai& ai) { CommandNotBuilt(ai, "nextsong"); }
void KwPlayPlayList(Ai& ai) { CommandNotBuilt(ai, "playplaylist"); }
void KwShowSongNameFull(Ai& ai) { CommandNotBuilt(ai, "showsongnamefull"); }
void KwShowSongName(Ai& ai) { CommandNotBuilt(ai, "showsongname"); }

}  // namespace keywords

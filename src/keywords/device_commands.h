// Keyword commands of the devices and media: the K8055 board, analog inputs as codes, MIDI input,
// the MP3 player and play lists, wave sounds and beeps.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

// "pausesong": pause or resume the MP3 player.
void KwPauseSong(Ai& ai);
// "a1max": highest value of analog input 1 as the reply.
void KwA1Max(Ai& ai);
// "a2max": highest value of analog input 2 as the reply.
void KwA2Max(Ai& ai);
// "a1maxreset": forget the highest value of analog input 1.
void KwA1MaxReset(Ai& ai);
// "a2maxreset": forget the highest value of analog input 2.
void KwA2MaxReset(Ai& ai);
// "midistartinput": open MIDI input (start cell f7).
void KwMidiStartInput(Ai& ai);
// "midistopinput": close MIDI input.
void KwMidiStopInput(Ai& ai);
// "r2d2on": beep sounds on.
void KwR2D2On(Ai& ai);
// "r2d2off": beep sounds off.
void KwR2D2Off(Ai& ai);
// "beep": beep of frequency f9 for f10 milliseconds.
void KwBeep(Ai& ai);
// "dinactivateon": digital-input cell activation on.
void KwDInActivateOn(Ai& ai);
// "dinactivateoff": digital-input cell activation off.
void KwDInActivateOff(Ai& ai);
// "aoutnneon": analog outputs from cells on.
void KwAOutNNEOn(Ai& ai);
// "aoutnneoff": analog outputs from cells off.
void KwAOutNNEOff(Ai& ai);
// "doutnneon": digital outputs from cells on.
void KwDOutNNEOn(Ai& ai);
// "doutnneoff": digital outputs from cells off.
void KwDOutNNEOff(Ai& ai);
// "playwavsound": play a WAV file from the sounds folder.
void KwPlayWavSound(Ai& ai);
// "usbstopdinf10ms": pause the digital inputs for f10 milliseconds.
void KwUSBStopDInF10ms(Ai& ai);
// "nn=wsbr": bridge code as network input code.
void KwNNEqualsWSBR(Ai& ai);
// "nna1in": analog input 1 as network input code.
void KwNNA1In(Ai& ai);
// "nna2in": analog input 2 as network input code.
void KwNNA2In(Ai& ai);
// "analogueinputtoinput": analog input changes as input.
void KwAnalogueInputToInput(Ai& ai);
// "analogueinputtooutput": analog input changes as output.
void KwAnalogueInputToOutput(Ai& ai);
// "clearalldigital": all K8055 digital outputs off.
void KwClearAllDigital(Ai& ai);
// "usbon": use the K8055 board.
void KwUSBOn(Ai& ai);
// "usboff": stop using the K8055 board.
void KwUSBOff(Ai& ai);
// "playsong": play an MP3 file.
void KwPlaySong(Ai& ai);
// "stopsongatnext": stop at the end of the track.
void KwStopSongAtNext(Ai& ai);
// "stopsong": stop the MP3 player.
void KwStopSong(Ai& ai);
// "nextsong": next track of the play list.
void KwNextSong(Ai& ai);
// "playplaylist": play a play list.
void KwPlayPlayList(Ai& ai);
// "showsongnamefull": song name as the reply.
void KwShowSongNameFull(Ai& ai);
// "showsongname": short song name as the reply.
void KwShowSongName(Ai& ai);

}  // namespace keywords

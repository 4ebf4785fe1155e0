// MIDI notes and tunes played by cells.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

// Plays a note; returns the name of the instrument.
std::string NewNote(Ai& ai, int note, int velocity, int mode, int operation);
// Plays a music string.
void PlayMusicString(Ai& ai, std::string_view tune);

}  // namespace devices

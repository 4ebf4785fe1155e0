// The MIDI device check made once at start.
#pragma once

#include "core/ai.h"

namespace shell {

// The number of MIDI input devices; 0 when there is none (or no MIDI support at all).
int MidiOpen(Ai& ai);

}  // namespace shell

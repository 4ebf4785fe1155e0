// MIDI input.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

// Closes MIDI input.
void MidiInClose(Ai& ai);

}  // namespace devices

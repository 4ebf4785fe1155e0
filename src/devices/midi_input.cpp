// Minimal bodies until this work is built.
#include "devices/midi_input.h"

namespace devices {

void MidiInClose([[maybe_unused]] Ai& ai) {}

}  // namespace devices

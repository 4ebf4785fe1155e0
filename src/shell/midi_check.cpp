/*
 * Answers the MIDI check by asking the platform layer for its input device count.
 */
#include "shell/midi_check.h"

namespace shell {

int MidiOpen(Ai& ai) { return ai.platform.midi().InputDeviceCount(); }

}  // namespace shell

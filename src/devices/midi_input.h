// MIDI input: every short message whose note (data byte 1) is 2 or more activates cell
// MidiStartCell + note with the velocity (data byte 2) as its input code. The driver's thread only
// queues messages; they are handled here on the GUI thread, in arrival order, while no input is
// being processed (a message that comes during an input waits in the queue).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

// Opens MIDI input device 0; the results of its steps (capabilities, device count, open, buffer,
// start), each 0 when done and 1 when not, as numbers with a leading blank.
std::string MidiInOpen(Ai& ai);
// Closes MIDI input; the results of stop, reset, buffer release and close as above.
std::string MidiInClose(Ai& ai);
// Fills MidiStatus, MidiNote and MidiVelocity from a short message packed as status + 256 x data 1
// + 65536 x data 2.
void MidiSplitMsg(Ai& ai, std::int32_t message);
// Handles one short message (packed as above) on the GUI thread.
void MidiInProc(Ai& ai, std::int32_t message);
// Handles the queued messages while no input is being processed.
void MidiInPump(Ai& ai);

}  // namespace devices

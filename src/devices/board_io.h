// K8055 board inputs written into cells on every main tick: the digital inputs into cell 1176, the
// analog inputs into readings, maxima, averages, the bar display and the change text.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

inline constexpr int kDigitalInCell = 1176;

// Reads digital inputs 3, 4 and 5 into cell 1176's input code; a set input activates the cell
// while DInActivateOn is 1 and the pause of "usbstopdinf10ms" is not on.
void ReadDigitalInputs(Ai& ai);
// Reads both analog inputs: readings, maxima, ten-sample averages, the bars of the main window.
void ReadAnalogInputs(Ai& ai);
// Reads both analog inputs; for "analogueinputtoinput" / "analogueinputtooutput" (CreateAReply)
// the change text ("225a1 240a2") is put in as input / given as the reply.
void ReadAnalogInputsCrunch(Ai& ai);
// Both analog readings into AnalogA1 and AnalogA2.
void ReadAllAnalog(Ai& ai);
// The change text of the two readings against the kept ones: "200 + reading \ 5" and "a1"/"a2"
// for each input that moved by more than 1.
std::string AnalogChangeText(int a1, int a1Prev, int a2, int a2Prev);

}  // namespace devices

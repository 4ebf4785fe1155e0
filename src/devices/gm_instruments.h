// The 128 melodic instruments of General MIDI, by program number.
#pragma once

#include <string_view>

namespace devices {

// The name of a program number 0..127; a number outside that range is taken to the nearest end.
std::string_view GmInstrumentName(int program);

}  // namespace devices

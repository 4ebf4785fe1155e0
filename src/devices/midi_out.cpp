#include "devices/midi_out.h"

namespace devices {

// Sound output arrives with the devices work; until then nothing plays.
std::string NewNote(Ai&, int, int, int, int) { return std::string(); }
void PlayMusicString(Ai&, std::string_view) {}

}  // namespace devices

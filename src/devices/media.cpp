#include "devices/media.h"

namespace devices {

// Playback and sounds arrive with the devices.
void BeepAudio(Ai&) {}
void StopSong(Ai&) {}
void PlayMP3(Ai&, std::string_view) {}

}  // namespace devices

#include "devices/media.h"

namespace devices {

// Playback and sounds arrive with the devices.
void BeepAudio(Ai&) {}
void Play6PMatrix(Ai&) {}
void StopSong(Ai&) {}
void PlayMP3(Ai&, std::string_view) {}

void SongFinished(Ai& ai) { ai.devices.PlayState = 0; }
std::string MsToMinSec(Ai&, std::string_view ms) { return std::string(ms); }
std::string MciSendString(Ai&, std::string_view) { return {}; }
void playplaylist(Ai&) {}
void nextsong(Ai&) {}
void PauseSong(Ai&) {}

}  // namespace devices

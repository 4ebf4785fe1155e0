// Media playback and sounds.
#pragma once

#include <string_view>

#include "shell/ai.h"

namespace devices {

// Plays the event cells as beeps.
void BeepAudio(Ai& ai);
// Stops the player.
void StopSong(Ai& ai);
// Plays the file named in SongName. The name is handed to the player as a file name, never
// spliced into a command text.
void PlayMP3(Ai& ai, std::string_view callerName);

}  // namespace devices

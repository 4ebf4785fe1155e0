// Media playback and sounds.
#pragma once

#include <string>

#include <string_view>

#include "core/ai.h"

namespace devices {

// Plays the event cells as beeps.
void BeepAudio(Ai& ai);
// Plays the numbers of the matrix file (the event list while NNEEventOn is 1) as tones.
void Play6PMatrix(Ai& ai);
// Stops the player.
void StopSong(Ai& ai);
// Plays the file named in SongName. The name is handed to the player as a file name, never
// spliced into a command text.
void PlayMP3(Ai& ai, std::string_view callerName);

// Plays the next play-list entry or stops.
void SongFinished(Ai& ai);
// Milliseconds as minutes and seconds.
std::string MsToMinSec(Ai& ai, std::string_view ms);
// Sends a media command; the answer text.
std::string MciSendString(Ai& ai, std::string_view command);
// Plays the play-list entry TrackNumber.
void playplaylist(Ai& ai);
// Plays the next play-list entry (TrackNumber).
void nextsong(Ai& ai);
// Pauses or resumes the player.
void PauseSong(Ai& ai);

}  // namespace devices

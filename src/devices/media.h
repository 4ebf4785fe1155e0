// The MP3 player and play lists, wave sounds, beeps and the time text of the player. The player is
// the platform's (libmpg123 through the audio sink); a song is only ever handed to it as a file
// name, never spliced into a command text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

inline constexpr int kSongEndTimer = 2;      // main-window timer that fires at the end of a track
inline constexpr int kPlaylistEndCell = 907;
inline constexpr int kPlaylistCell = 1742;

// Plays the event cells as beeps (after each input while R2D2On is 1).
void BeepAudio(Ai& ai);
// Plays the numbers of the matrix file (the event list while NNEEventOn is 1) as tones.
void Play6PMatrix(Ai& ai);
// A tone of the frequency for the duration; returns when it has sounded.
void Beep(Ai& ai, int frequency, int milliseconds);
// "playwavsound": a WAV file of the sounds folder, waited for when f1 of the keyword cell is 1.
void PlayWavSound(Ai& ai);
// Reads a WAV file now and plays it on the sound worker, without waiting; false (nothing played)
// when the file is no WAV file that can be read.
bool PlayWavFile(Ai& ai, const std::filesystem::path& file);

// Plays SongName, or closes the player when PlayState is 0.
void PlayMP3(Ai& ai, std::string_view callerName);
// Stops the player.
void StopSong(Ai& ai);
// Pauses or resumes the player.
void PauseSong(Ai& ai);
// Starts the play list PlayListPath at TrackNumber.
void playplaylist(Ai& ai);
// Closes the player and plays line TrackNumber of the play list.
void nextsong(Ai& ai);
// Reads line TrackNumber of the play list and plays it, or ends the list.
void ReadPlaylist(Ai& ai);
// Copies the .m3u PlayListPath without its "#" lines into data\TempPlayList.txt and uses that.
void ProcessPlayList(Ai& ai);
// The end of a track: the next line of the list, or stop.
void SongFinished(Ai& ai);
// Milliseconds (a number in text) as minutes, a colon and two-digit seconds: 185000 gives 3:05.
std::string MsToMinSec(Ai& ai, std::string_view ms);
// The player's answer to one of the commands the settings dialog and the main tick send:
// "status mymp3 position", "status mymp3 length", "play mymp3", "play mymp3 from " + ms,
// "pause mymp3", "close mymp3". Files are opened only by PlayMP3; any other command gives "".
std::string MciSendString(Ai& ai, std::string_view command);

// True when a song name may be handed to the player: no quote or control character.
bool SongNameAllowed(std::string_view name);

}  // namespace devices

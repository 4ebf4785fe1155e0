/*
 * Plays songs through the platform's player and steps through play lists. ReadPlaylist copies line
 * TrackNumber of the list into SongName and calls PlayMP3, which opens the file and sets a
 * main-window timer from its length; SongFinished moves TrackNumber on and calls ReadPlaylist
 * again. The functions take their orders from fields of the Ai rather than from arguments, so
 * PlayState, SongName and TrackNumber must be set before the call that uses them. MciSendString
 * drives the same player by text command without changing those fields.
 */
#include "devices/media.h"

#include <cmath>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include "brain/brain_file.h"
#include "core/bounded_read.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "engine/activation.h"
#include "core/named_file.h"

namespace devices {

using ai_text::NumText;

namespace {

constexpr int kTrackBox = 46;          // settings dialog: the track number
constexpr int kSongSlider = 312;       // settings dialog: the song position
constexpr const char* kTempPlayList = "data\\TempPlayList.txt";

void Status(Ai& ai, std::string_view text) {
  ai.shell.ScroleWords = text;
  Scrole(ai);
}

// The lines of a play list; nothing when it is not a file that can be read (an empty path names
// the start folder itself).
std::optional<std::vector<std::string>> ReadList(Ai& ai, std::string_view name) {
  const std::filesystem::path file = FieldPath(ai, name);
  std::error_code ec;
  if (name.empty() || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return ai_text::ReadLines(ai, file, ai_text::FileKind::kText);
}

bool SettingsOpen(const Ai& ai) { return ai.shell.SettingsOpen == 1 && ai.shell.SettingsDialog != 0; }

void SetSongTimer(Ai& ai, int ms) {
  if (ai.shell.AiWin != 0) ai.platform.loop().SetTimer(ai.shell.AiWin, kSongEndTimer, ms);
}

void KillSongTimer(Ai& ai) {
  if (ai.shell.AiWin != 0) ai.platform.loop().KillTimer(ai.shell.AiWin, kSongEndTimer);
}

// Opens SongName in the player; false (with a status line) when it is not a file the player reads.
bool OpenSong(Ai& ai) {
  auto& player = ai.platform.player();
  const std::string& name = ai.devices.SongName;
  // The name is tested before a path is made from it; a refused name and a path that is not
  // granted both leave `song` empty, so the player is not asked to open anything.
  const auto song = SongNameAllowed(name) ? core::CheckedNamedPath(ai, name, "playsong") : std::nullopt;
  if (song && player.Open(*song)) return true;
  Status(ai, "PLY:        skipped, cannot play file: " + (SongNameAllowed(name) ? name : std::string("(refused name)")));
  return false;
}

// One command the player answers to.
struct MciCommand {
  std::string_view text;   // the command, or its start when it takes a number
  bool takesNumber;
  std::function<std::string(Ai&, int)> run;
};

const MciCommand kMciCommands[] = {
    {"status mymp3 position", false, [](Ai& ai, int) { return std::to_string(ai.platform.player().PositionMs()); }},
    {"status mymp3 length", false, [](Ai& ai, int) { return std::to_string(ai.platform.player().LengthMs()); }},
    {"play mymp3 from ", true, [](Ai& ai, int ms) { ai.platform.player().Play(ms); return std::string(); }},
    {"play mymp3", false, [](Ai& ai, int) { ai.platform.player().Play(); return std::string(); }},
    {"pause mymp3", false, [](Ai& ai, int) { ai.platform.player().Pause(); return std::string(); }},
    {"close mymp3", false, [](Ai& ai, int) { ai.platform.player().Close(); return std::string(); }},
    {"info mymp3 file wait", false, [](Ai& ai, int) { return ai.devices.SongName; }},
};

}  // namespace

bool SongNameAllowed(std::string_view name) {
  if (name.empty()) return false;
  // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative, fall below
  // 0x20 and get accented names refused.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '"') return false;
  return true;
}

std::string MciSendString(Ai& ai, std::string_view command) {
  const std::string lower = ai_text::LowerCase(ai_text::Trim(command));
  for (const MciCommand& c : kMciCommands) {
    // Commands without a number must match whole, so "play mymp3" does not catch "play mymp3 from
    // 1500"; that one matches by its start, and the 1500 after it goes to Play.
    if (c.takesNumber ? lower.rfind(c.text, 0) == 0 : lower == c.text)
      return c.run(ai, c.takesNumber ? ai_text::ValInt(std::string_view(lower).substr(c.text.size())) : 0);
  }
  return {};
}

std::string MsToMinSec(Ai&, std::string_view ms) {
  const float x = float(ai_text::Val(ms)) / 1000.0f;
  // Rounding comes before the split into minutes, so seconds never show as 60: 59500 is 59.5,
  // becomes 60 and gives 1:00, while 2500 is a tie that goes to the even 2 and gives 0:02.
  const long s = std::lrint(x);   // to nearest, ties to even
  const long m = s / 60;
  std::string seconds = std::to_string(s - 60 * m);
  if (seconds.size() == 1) seconds = "0" + seconds;
  return std::to_string(m) + ":" + seconds;
}

void PlayMP3(Ai& ai, std::string_view) {
  auto& d = ai.devices;
  auto& player = ai.platform.player();
  ai.shell.PlayListKick = 0;
  Trace(ai, "MP3: " + d.SongName);
  // PlayState 0 turns this call into a close; StopSong and nextsong rely on that. The test stands
  // before the one for an empty SongName, so closing works without a song.
  if (d.PlayState == 0) {
    player.Close();
    return;
  }
  if (d.SongName.empty()) return;
  ++ai.shell.EventCount[152];
  player.Close();
  const bool opened = OpenSong(ai);
  // SongPosition holds the length of the track here, not the place reached. A length of 185000
  // shows as 3:05, becomes the slider's upper end and sets the timer to 187000 ms.
  d.SongPosition = player.LengthMs();
  d.SongPositionText = std::to_string(d.SongPosition);
  d.SongLength = MsToMinSec(ai, d.SongPositionText);
  if (opened) Status(ai, "PLY:        track:" + NumText(ai.shell.TrackNumber) + " length: " + d.SongLength);
  if (SettingsOpen(ai)) ai.platform.ui().SetRange(ai.shell.SettingsDialog, kSongSlider, 0, d.SongPosition);
  if (opened) player.Play();
  // A file that did not open ends after 2 seconds, so a list moves on at a walk, not a run.
  if (d.SongPlaying != 1) SetSongTimer(ai, d.SongPosition + 2000);
}

void PauseSong(Ai& ai) {
  auto& d = ai.devices;
  auto& player = ai.platform.player();
  if (d.SongPaused == 1) {
    player.Play(player.PositionMs());
    d.SongPaused = 0;
    d.SongPosition = player.LengthMs();
    d.SongPositionText = std::to_string(d.SongPosition);
    if (d.SongPlaying != 1) SetSongTimer(ai, d.SongPosition + 3000);
  } else {
    player.Pause();
    d.SongPaused = 1;
    // Without this the timer would run on during the pause and SongFinished would move to the next
    // track.
    KillSongTimer(ai);
  }
}

void StopSong(Ai& ai) {
  auto& d = ai.devices;
  d.SongCommand = 1;
  d.PlayState = 0;
  d.AlreadyPlaying = 0;
  PlayMP3(ai, "StopSong");
  if (d.PlaylistTrackFound == 1) KillSongTimer(ai);
}

// Does not advance TrackNumber itself: the caller chooses the line, and only 0 is changed, to 1.
// PlayState is 0 just long enough for PlayMP3 to close the current song.
void nextsong(Ai& ai) {
  auto& d = ai.devices;
  d.SongCommand = 1;
  d.PlayState = 0;
  d.AlreadyPlaying = 0;
  PlayMP3(ai, "nextsong");
  d.PlayState = 1;
  if (ai.shell.TrackNumber == 0) ai.shell.TrackNumber = 1;
  ReadPlaylist(ai);
}

void playplaylist(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  ++sh.EventCount[151];
  Trace(ai, "playplaylist...AlreadyPlaying:" + NumText(d.AlreadyPlaying));
  d.SongCommand = 1;
  // ProcessPlayList points PlayListPath at the filtered copy. When it fails, the path stays as it
  // was and ReadPlaylist below still tries it.
  if (ai_text::Contains(d.PlayListPath, ".m3u")) {
    ai.keywords.KeywordFileParam.clear();
    ProcessPlayList(ai);
  }
  d.PlayState = 1;
  if (sh.TrackNumber == 0) sh.TrackNumber = 1;
  if (SettingsOpen(ai)) ai.platform.ui().SetText(sh.SettingsDialog, kTrackBox, sh.TrackText);
  const std::string state = "PS:        " + NumText(d.PlayState) + " AP:" + NumText(d.AlreadyPlaying) + " TK:" + NumText(sh.TrackNumber);
  Status(ai, state);
  Trace(ai, state);
  ReadPlaylist(ai);
}

void ReadPlaylist(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  // SongName may still hold the previous track, so this flag, cleared first, is what tells that a
  // line was really found in this call.
  d.PlaylistTrackFound = 0;
  const auto lines = ReadList(ai, d.PlayListPath);
  if (!lines) {
    Status(ai, "PLY:        problem reading playlist file: " + d.PlayListPath);
    sh.LogFields[3] = sh.ScroleWords;
  } else {
    // TrackNumber counts from 1: in a list of three lines, 3 takes the last one and 4 leaves the
    // flag at 0, which ends the list below.
    if (sh.TrackNumber >= 1 && std::size_t(sh.TrackNumber) <= lines->size()) {
      d.SongName = ai_text::Cut254((*lines)[std::size_t(sh.TrackNumber - 1)]);
      d.PlaylistTrackFound = 1;
    }
    ai.platform.loop().PumpPending();
  }
  // An empty line ends the list too, even when more lines follow it.
  if (d.SongName.empty() || d.PlaylistTrackFound == 0) {
    sh.TrackNumber = 0;
    brain::ReadCell(ai, kPlaylistEndCell);
    const std::string input = ai.brain.NNExpandedFields.Translation8.str();
    if (!input.empty()) PutInInput(ai, input);
    Status(ai, "PLY:        End of playlist ");
  } else {
    d.PlayState = 1;
    PlayMP3(ai, "ReadPlaylist");
    // Names of up to 164 characters are shown and logged; a longer one plays without this line.
    if (d.SongName.size() + 35 < 200) {
      Status(ai, "PLY:        track number:" + NumText(sh.TrackNumber) + " name: " + d.SongName);
      sh.LogFields[4] = sh.ScroleWords;
    }
  }
  // Runs after a started track and after the end of the list alike.
  engine::NNActivateCell(ai, kPlaylistCell, "ReadPlaylist");
}

void ProcessPlayList(Ai& ai) {
  auto& d = ai.devices;
  const std::filesystem::path temp = HomePath(ai, kTempPlayList);
  // Writing an empty list first shows that the file can be written and drops its old lines.
  // PlayListPath must not name this file already, as it would be emptied before it is read.
  if (!ai_text::WriteLines(temp, {})) {
    Status(ai, "PS:         unable to write file: TempPlayList.txt");
    const std::string message = ai.shell.ScroleWords;   // ShowMsg writes the status line itself
    ShowMsg(ai, message, "ProcessPlayList...message");
    Trace(ai, message);
    return;
  }
  const auto lines = ReadList(ai, d.PlayListPath);
  if (!lines) {
    Status(ai, "PS:         unable to read file: " + d.PlayListPath);
    const std::string message = ai.shell.ScroleWords;   // ShowMsg writes the status line itself
    ShowMsg(ai, message, "ProcessPlayList...message");
    Trace(ai, message);
    return;
  }
  std::vector<std::string> kept;
  for (const std::string& line : *lines)
    if (line.find('#') == std::string::npos) kept.push_back(line);
  ai_text::WriteLines(temp, kept);
  d.PlayListPath = temp.string();
}

void SongFinished(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  auto& r = ai.replies;
  if (r.WSBState < 2) r.WSBState = 2;
  // Killed before anything else is started, because PlayMP3 sets the same timer anew for the next
  // track.
  KillSongTimer(ai);
  sh.PlayListKick = 0;
  Trace(ai, "stop timer 2...");
  d.AlreadyPlaying = 0;
  if (sh.TrackNumber > 0 && d.StopSongAtNext != 1) {
    ++sh.TrackNumber;
    ReadPlaylist(ai);
    // Taken after ReadPlaylist, which puts TrackNumber back to 0 when the list has ended.
    sh.TrackText = NumText(sh.TrackNumber);
    if (SettingsOpen(ai)) ai.platform.ui().SetText(sh.SettingsDialog, kTrackBox, sh.TrackText);
  } else {
    if (!d.StopSongInput.empty() && d.StopSongAtNext == 1) {
      // Moves past the finished track, so a later playplaylist goes on with the next line. The
      // stored input is used once and then cleared.
      ++sh.TrackNumber;
      PutInInput(ai, d.StopSongInput);
      d.StopSongInput.clear();
    }
    sh.LogFields[4] = "Song finished Message...Timer 2...";
    Trace(ai, sh.LogFields[4]);
    d.StopSongAtNext = 0;
    StopSong(ai);
  }
  r.WSBState = 0;
}

}  // namespace devices

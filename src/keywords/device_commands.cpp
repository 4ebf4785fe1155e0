/*
 * Carries out the keyword commands for the K8055 board, MIDI input, beeps and music. Many handlers
 * are a single step: they set a flag, put a value into ToPrint as the reply, or hand over to a
 * function in devices. Numeric parameters arrive as text in the keyword registers and pass through
 * ValInt. The commands that turn a reading into a network code share CodeInInput, and the two song
 * name commands share SongNameReply.
 */
#include "keywords/device_commands.h"

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "devices/board_io.h"
#include "devices/media.h"
#include "devices/midi_input.h"
#include "engine/nine_digit_code.h"
#include "core/named_file.h"

namespace keywords {

using ai_text::NumText;
using ai_text::ValInt;

namespace {

constexpr int kDigitalPauseTimer = 7;

// "nna1in", "nna2in" and "nn=wsbr": a reading as the network's input code (eight binary digits
// and "0"), only while the board is in use.
void CodeInInput(Ai& ai, int value, std::string_view word) {
  ai.engine.NNCodeInInput = engine::ConvertToBinary(value) + "0";
  Trace(ai, std::string(word) + "...NNCodeInInput: " + ai.engine.NNCodeInInput);
}

void AnalogToCode(Ai& ai, int input, std::string_view word) {
  // Any value but 1 leaves NNCodeInInput as it was.
  if (ai.shell.UseK8055 != 1) return;
  // The inputs are read afresh first, so the code comes from the present value and not from an
  // earlier reading.
  devices::ReadAllAnalog(ai);
  CodeInInput(ai, input == 1 ? ai.devices.AnalogA1 : ai.devices.AnalogA2, word);
}

void SongNameReply(Ai& ai, bool full) {
  const std::string& name = ai.devices.SongName;
  // Without a song name both the reply and its quality keep their earlier values.
  if (name.empty()) return;
  if (full) {
    ai.pipeline.ToPrint = name;
    ai.pipeline.ReplyQuality = 2 * ai.shell.RQWeights[17];
    return;
  }
  // The file name after the last folder separator, a backslash or "/".
  const std::size_t slash = name.find_last_of("\\/");
  // With no separator the whole name is kept; "music/tune.mp3" gives "tune.mp3".
  std::string shortName = name.substr(slash == std::string::npos ? 0 : slash + 1);
  // The last four characters go, whatever they are: "tune.mp3" becomes "tune". A name of four
  // characters or fewer becomes empty.
  shortName.resize(shortName.size() > 4 ? shortName.size() - 4 : 0);
  ai.pipeline.ToPrint = shortName;
  ai.pipeline.ReplyQuality = 20;
}

}  // namespace

// ---- The K8055 board. ----
void KwUSBOn(Ai& ai) { ai.shell.UseK8055 = 1; }
void KwUSBOff(Ai& ai) { ai.shell.UseK8055 = 0; }
void KwDInActivateOn(Ai& ai) { ai.keywords.DInActivateOn = 1; }
void KwDInActivateOff(Ai& ai) { ai.keywords.DInActivateOn = 0; }
void KwDOutNNEOn(Ai& ai) { ai.devices.DOutNNEOn = 1; }
void KwDOutNNEOff(Ai& ai) { ai.devices.DOutNNEOn = 0; }
void KwAOutNNEOn(Ai& ai) { ai.devices.AOutNNEOn = 1; }
void KwAOutNNEOff(Ai& ai) { ai.devices.AOutNNEOn = 0; }
void KwClearAllDigital(Ai& ai) { ai.platform.k8055().ClearAllDigital(); }
void KwUSBStopDInF10ms(Ai& ai) {
  // The timer belongs to the main window, so it is set only when there is one; the flag is raised
  // in either case.
  if (ai.shell.AiWin != 0)
    ai.platform.loop().SetTimer(ai.shell.AiWin, kDigitalPauseTimer, ValInt(ai.keywords.KeywordF10));
  ai.shell.USBStopDInF10ms = 1;
}
void KwA1Max(Ai& ai) { ai.pipeline.ToPrint = std::to_string(ai.devices.AnalogA1Max); }
void KwA2Max(Ai& ai) { ai.pipeline.ToPrint = std::to_string(ai.devices.AnalogA2Max); }
void KwA1MaxReset(Ai& ai) { ai.devices.AnalogA1Max = 0; }
void KwA2MaxReset(Ai& ai) { ai.devices.AnalogA2Max = 0; }
void KwAnalogueInputToInput(Ai& ai) { devices::ReadAnalogInputsCrunch(ai); }
void KwAnalogueInputToOutput(Ai& ai) { devices::ReadAnalogInputsCrunch(ai); }
void KwNNA1In(Ai& ai) { AnalogToCode(ai, 1, "nna1in"); }
void KwNNA2In(Ai& ai) { AnalogToCode(ai, 2, "nna2in"); }
void KwNNEqualsWSBR(Ai& ai) {
  // No board reading is made here: WSBAverage is used as it stands, though the board must still be
  // switched on.
  if (ai.shell.UseK8055 == 1) CodeInInput(ai, ai.replies.WSBAverage, "nn=wsbr");
}

// ---- MIDI input. ----
void KwMidiStartInput(Ai& ai) {
  auto& d = ai.devices;
  // Input is closed before it is opened again, so a repeated start command does not open it twice.
  // The closing code is soon replaced by the opening code, which is the one shown.
  ai.shell.MiscVar = devices::MidiInClose(ai);
  d.MidiStartCell = ValInt(ai.keywords.KeywordF7);
  // The start cell must lie above 1 and below BDLastEntry. With f7 as 1, or as BDLastEntry itself,
  // cell 1630 is used.
  if (d.MidiStartCell <= 1 || d.MidiStartCell >= ai.brain.BDLastEntry) d.MidiStartCell = 1630;
  ai.pipeline.InputBusy = 0;
  ai.shell.MiscVar = devices::MidiInOpen(ai);
  ai.shell.ScroleWords = "KEY: MIDI:  Start code:" + ai.shell.MiscVar + ", start cell:" + NumText(d.MidiStartCell);
  Scrole(ai);
}
void KwMidiStopInput(Ai& ai) {
  ai.shell.MiscVar = devices::MidiInClose(ai);
  ai.shell.ScroleWords = "KEY: MIDI:  Stop code:" + ai.shell.MiscVar;
  Scrole(ai);
}

// ---- Beeps. ----
void KwR2D2On(Ai& ai) { ai.devices.R2D2On = 1; }
void KwR2D2Off(Ai& ai) { ai.devices.R2D2On = 0; }
void KwBeep(Ai& ai) { devices::Beep(ai, ValInt(ai.keywords.KeywordFileParam), ValInt(ai.keywords.KeywordF10)); }

// ---- The MP3 player, play lists and wave sounds. ----
void KwPauseSong(Ai& ai) { devices::PauseSong(ai); }
void KwPlaySong(Ai& ai) {
  auto& d = ai.devices;
  d.SongCommand = 1;
  // The name and the state flags are set before PlayMP3, which gets only the command word as an
  // argument.
  d.SongName = ai.keywords.KeywordFileParam;
  d.PlayState = 1;
  d.SongPlaying = 1;
  devices::PlayMP3(ai, "playsong");
  // SongPlaying is up just for the length of the call; PlayState is not reset here.
  d.SongPlaying = 0;
}
void KwStopSongAtNext(Ai& ai) {
  ai.devices.StopSongAtNext = 1;
  // An empty f8 keeps the StopSongInput set earlier.
  if (!ai.keywords.KeywordF8.empty()) ai.devices.StopSongInput = ai.keywords.KeywordF8;
  ai.shell.ScroleWords = "PS:         stopping at the end of this track";
  ai.shell.LogFields[4] = ai.shell.ScroleWords;
  Scrole(ai);
}
void KwStopSong(Ai& ai) { devices::StopSong(ai); }
void KwNextSong(Ai& ai) {
  // The track number moves on first, so that nextsong starts from the new one.
  ++ai.shell.TrackNumber;
  devices::nextsong(ai);
}
void KwPlayPlayList(Ai& ai) {
  const auto list = core::CheckedNamedPath(ai, ai.keywords.KeywordFileParam, "playplaylist");
  // A refused path returns before PlayListPath changes, so the earlier play list stays set.
  if (!list) return;
  ai.devices.PlayListPath = list->string();
  devices::playplaylist(ai);
}
void KwShowSongNameFull(Ai& ai) { SongNameReply(ai, true); }
void KwShowSongName(Ai& ai) { SongNameReply(ai, false); }
void KwPlayWavSound(Ai& ai) { devices::PlayWavSound(ai); }

}  // namespace keywords

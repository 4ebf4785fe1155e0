// Tones and wave sounds: the "beep" keyword, the event-cell tones after each input, the matrix
// tones and "playwavsound".
#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "brain/brain_file.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "devices/media.h"
#include "devices/sound_worker.h"
#include "engine/nine_digit_code.h"
#include "platform/wav_file.h"

namespace devices {

namespace {

constexpr int kFirstToneCell = 1000, kLastToneCell = 2000, kLastScanStart = 1993;
constexpr int kToneMs = 98;
constexpr int kMaxTones = 7;

// The clip plays on the sound worker; nobody waits for it.
void PlayLater(Ai& ai, platform::PcmClip clip) {
  platform::AudioSink& sink = ai.platform.audio();
  SoundWorkerOf(ai).Queue([&sink, clip = std::move(clip)] { sink.PlayClip(clip); }, nullptr);
}

}  // namespace

void Beep(Ai& ai, int frequency, int milliseconds) {
  const platform::PcmClip clip = platform::ToneClip(frequency, milliseconds);
  if (!clip.samples.empty()) ai.platform.audio().PlayClip(clip);
}

void BeepAudio(Ai& ai) {
  auto& d = ai.devices;
  // First the tone of the last keyword command's f9 (pitch) and f10 (length); empty fields ask
  // for no tone.
  Beep(ai, ai_text::ValInt(ai.keywords.KeywordFileParam), ai_text::ValInt(ai.keywords.KeywordF10));
  if (d.BeepCellPos < kFirstToneCell || d.BeepCellPos > kLastScanStart) d.BeepCellPos = kFirstToneCell;
  int played = 0;
  std::array<int, 2> previous{0, 0};   // the latest tone first
  for (int n = d.BeepCellPos; n <= kLastToneCell; ++n) {
    if (!brain::ReadCell(ai, n)) break;
    auto& cell = ai.brain.NNExpandedFields;
    const int value = engine::ConvertBase2ToB10(cell.InputCode.view());
    if (value > 1) {
      const int tone = 30 * value;
      if (tone != previous[0] && tone != previous[1]) {
        d.BeepCellPos = n;
        if (played >= kMaxTones) break;
        Beep(ai, tone, kToneMs);
        ++played;
      }
      previous = {tone, previous[0]};
    }
    cell.InputCode = "";
  }
  Beep(ai, 111, 196);
  Play6PMatrix(ai);
}

void Play6PMatrix(Ai& ai) {
  const char* name = ai.engine.NNEEventOn == 1 ? "NNECCNewFile.txt" : "weights\\6PMatrix.txt";
  const std::filesystem::path file = HomePath(ai, name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  const auto lines = ai_text::ReadLines(ai, file, ai_text::FileKind::kText);
  if (!lines) return;
  for (const std::string& line : *lines) {
    long n = std::lround(ai_text::Val(line));
    for (int k = 0; k < 6; ++k) {
      if (n > 1010) n -= 1000;
      const long tone = 3 * n;
      if (tone > 30 && tone < 1000000) Beep(ai, int(tone), kToneMs);
    }
  }
}

void PlayWavSound(Ai& ai) {
  auto& kw = ai.keywords;
  const auto& cell = ai.brain.NNExpandedFields;
  if (kw.KeywordFileParam.empty()) kw.KeywordFileParam = cell.Translation9.str();
  const bool wait = cell.Translation1 == 1;
  ai.shell.ScroleWords = "PS:         wav sound: " + kw.KeywordFileParam;
  ai.shell.LogFields[4] = ai.shell.ScroleWords;
  Scrole(ai);
  // The sound is a file of the sounds folder: a name that leads elsewhere is not played.
  const std::filesystem::path file = HomePath(ai, "sounds\\" + kw.KeywordFileParam);
  platform::PcmClip clip;
  if (!InsideStartFolder(ai, file) || !platform::ReadWavFile(file, clip)) {
    Trace(ai, "playwavsound...not played: " + kw.KeywordFileParam);
    return;
  }
  if (wait)
    ai.platform.audio().PlayClip(clip);
  else
    PlayLater(ai, std::move(clip));
}

bool PlayWavFile(Ai& ai, const std::filesystem::path& file) {
  platform::PcmClip clip;
  if (!platform::ReadWavFile(file, clip)) return false;
  PlayLater(ai, std::move(clip));
  return true;
}

}  // namespace devices

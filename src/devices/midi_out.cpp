#include "devices/midi_out.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "core/status_line.h"
#include "devices/gm_instruments.h"
#include "devices/music_string.h"
#include "devices/sound_worker.h"

namespace devices {

namespace {

constexpr int kRate = 44100;
constexpr double kFullScale = 16000;   // the amplitude of velocity 127
constexpr double kEdgeMs = 8;          // the rise at the start and the fall at the end
constexpr double kSustain = 0.6;       // what is left of the amplitude when the note ends

// Hands a clip to the audio output on the sound worker; the clip is made there too.
void PlayOnWorker(Ai& ai, std::function<platform::PcmClip()> make) {
  platform::AudioSink& sink = ai.platform.audio();
  if (!SoundWorkerOf(ai).Queue([&sink, make = std::move(make)] { sink.PlayClip(make()); }, nullptr))
    Trace(ai, "playmidi...no sound worker, nothing played");
}

}  // namespace

platform::PcmClip NoteClip(int note, int velocity, int soundMs, int totalMs) {
  platform::PcmClip clip;
  clip.rate = kRate;
  const std::size_t total = std::size_t(kRate) * std::size_t(std::max(totalMs, 0)) / 1000;
  const std::size_t sounding = std::min(total, std::size_t(kRate) * std::size_t(std::max(soundMs, 0)) / 1000);
  clip.samples.assign(total, 0);
  if (velocity <= 0 || sounding == 0) return clip;
  const double frequency = 440.0 * std::exp2((std::clamp(note, 0, 127) - 69) / 12.0);
  const double amplitude = kFullScale * std::min(velocity, 127) / 127.0;
  const double step = 2 * std::numbers::pi * frequency / kRate;
  const double edge = std::min(kEdgeMs * kRate / 1000, double(sounding) / 2);
  for (std::size_t i = 0; i < sounding; ++i) {
    const double t = double(i);
    const double shape = std::min({1.0, t / edge, double(sounding - i) / edge}) * (1 - (1 - kSustain) * t / double(sounding));
    clip.samples[i] = std::int16_t(std::lround(amplitude * shape * std::sin(step * t)));
  }
  return clip;
}

std::string NewNote(Ai& ai, int note, int velocity, int, int operation) {
  const int n = std::clamp(note, 0, 127), v = std::clamp(velocity, 0, 127);
  if (v > 0) PlayOnWorker(ai, [n, v] { return NoteClip(n, v, kNoteMs, kNoteMs); });
  return std::string(GmInstrumentName(operation));
}

bool PlayMusicString(Ai& ai, std::string_view tune) {
  const MusicString read = ReadMusicString(tune);
  if (!read.error.empty()) {
    ai.shell.ScroleWords = "NNE: TAG:   playmidi: tune not played: " + read.error;
    if (read.errorAt > tune.size()) ai.shell.ScroleWords += " at the end of the tune";
    else if (read.errorAt > 0) ai.shell.ScroleWords += " at character " + std::to_string(read.errorAt);
    Scrole(ai);
    return false;
  }
  // One job per note: a shutdown drops the notes still waiting.
  for (const TuneNote& step : read.notes) {
    const int velocity = step.note == TuneNote::kRest ? 0 : kTuneVelocity;
    PlayOnWorker(ai, [step, velocity] { return NoteClip(step.note, velocity, step.soundMs, step.totalMs); });
  }
  return true;
}

}  // namespace devices

/*
 * Makes and measures test tones, and implements the sink that records clips and lets a test pull
 * the stream by hand. ToneClip and MeasureFrequency are near inverses, so a recorded tone can be
 * checked by its pitch. The sink's clips, stream and pause flag share one mutex, which its methods
 * hold for their whole run.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

PcmClip ToneClip(int frequency, int milliseconds) {
  PcmClip clip;
  if (frequency <= 0 || milliseconds <= 0) return clip;
  // Multiplying before dividing keeps part seconds: 22050 * 500 / 1000 gives 11025 frames for half
  // a second. The size_t casts keep long durations from overflowing int.
  const std::size_t frames = std::size_t(clip.rate) * std::size_t(milliseconds) / 1000;
  clip.samples.resize(frames);
  const double step = 2 * std::numbers::pi * frequency / clip.rate;
  for (std::size_t i = 0; i < frames; ++i) clip.samples[i] = std::int16_t(std::lround(12000 * std::sin(step * double(i))));
  return clip;
}

double MeasureFrequency(const PcmClip& clip) {
  if (clip.channels != 1 || clip.samples.size() < 2 || clip.rate <= 0) return 0;
  // Whole periods between the first and the last rising zero crossing, each crossing placed
  // between its two samples.
  double first = -1, last = -1;
  // Starts at -1 because n crossings enclose n - 1 periods. Crossings at 50, 100 and 150 give 2
  // periods over 100 samples, which at 22050 Hz is 441 Hz.
  int periods = -1;
  for (std::size_t i = 1; i < clip.samples.size(); ++i) {
    const double a = clip.samples[i - 1], b = clip.samples[i];
    if (a < 0 && b >= 0) {
      // With a = -100 and b = 300 the crossing lies a quarter of the way between the samples. The
      // test above makes b greater than a, so the divisor is never zero.
      const double at = double(i - 1) + (-a) / (b - a);
      if (first < 0) first = at;
      last = at;
      ++periods;
    }
  }
  return periods > 0 && last > first ? periods * clip.rate / (last - first) : 0;
}

void RecordingAudioSink::PlayClip(const PcmClip& clip) {
  std::lock_guard lock(mutex_);
  clips_.push_back(clip);
}

void RecordingAudioSink::StartStream(std::shared_ptr<PcmSource> source) {
  std::lock_guard lock(mutex_);
  stream_ = std::move(source);
  paused_ = false;
}

void RecordingAudioSink::PauseStream(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

void RecordingAudioSink::StopStream() {
  std::lock_guard lock(mutex_);
  stream_.reset();
  paused_ = false;
}

std::size_t RecordingAudioSink::Pull(std::size_t frames) {
  std::lock_guard lock(mutex_);
  if (!stream_ || paused_) return 0;
  std::vector<std::int16_t> buffer(frames * std::size_t(std::max(stream_->Channels(), 1)));
  std::size_t total = 0;
  while (total < frames) {
    // Successive reads overwrite the same buffer, as just the number of frames matters here. The
    // mutex is held meanwhile, so a source must not call back into this sink from Read.
    const std::size_t got = stream_->Read(buffer.data(), frames - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

std::vector<PcmClip> RecordingAudioSink::Clips() const {
  std::lock_guard lock(mutex_);
  return clips_;
}

void RecordingAudioSink::ClearClips() {
  std::lock_guard lock(mutex_);
  clips_.clear();
}

bool RecordingAudioSink::Streaming() const {
  std::lock_guard lock(mutex_);
  return stream_ != nullptr;
}

bool RecordingAudioSink::Paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

}  // namespace platform

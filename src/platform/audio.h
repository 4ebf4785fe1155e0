// Sound output. Clips (tones, speech) are played one after another and PlayClip returns when its
// clip has been played; one stream (music) at a time is pulled from a PcmSource at the device's
// pace. The program plays through SDL audio (platform/sdl_audio.h); tests use the recording sink
// here, which plays nothing in real time: a test moves the stream on by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Signed 16-bit PCM, channels interleaved.
struct PcmClip {
  int rate = 22050;
  int channels = 1;
  std::vector<std::int16_t> samples;
  std::size_t Frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
  double Seconds() const { return rate > 0 ? double(Frames()) / rate : 0; }
};

// A tone: a sine of the frequency for the duration, at 22050 Hz mono. A frequency or duration
// of 0 or less gives an empty clip.
PcmClip ToneClip(int frequency, int milliseconds);

// PCM pulled by a sink: Read fills up to `frames` frames and returns how many it gave (0 at the
// end). Called on the sink's thread.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  virtual int Rate() const = 0;
  virtual int Channels() const = 0;
  virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
};

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Plays the clip and returns when it has been played. Any thread.
  virtual void PlayClip(const PcmClip& clip) = 0;
  // Starts pulling from the source (replacing any stream), not paused.
  virtual void StartStream(std::shared_ptr<PcmSource> source) = 0;
  virtual void PauseStream(bool paused) = 0;
  // Stops pulling; the source is let go.
  virtual void StopStream() = 0;
};

// Keeps every clip; the stream moves only when the test pulls from it, as a device would.
class RecordingAudioSink final : public AudioSink {
 public:
  void PlayClip(const PcmClip& clip) override;
  void StartStream(std::shared_ptr<PcmSource> source) override;
  void PauseStream(bool paused) override;
  void StopStream() override;

  // Test side. Pull takes up to `frames` frames of the stream unless it is paused; the number
  // taken.
  std::size_t Pull(std::size_t frames);
  std::vector<PcmClip> Clips() const;
  void ClearClips();
  bool Streaming() const;
  bool Paused() const;

 private:
  mutable std::mutex mutex_;
  std::vector<PcmClip> clips_;
  std::shared_ptr<PcmSource> stream_;
  bool paused_ = false;
};

// The frequency of a tone clip, counted from its rising zero crossings (tests read tones back).
double MeasureFrequency(const PcmClip& clip);

}  // namespace platform

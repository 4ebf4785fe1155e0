// The audio sink of the program: SDL2 audio. When no sound device opens (no card), SDL's dummy
// driver takes over, which paces the stream in real time and plays nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio.h"

namespace platform {

class SdlAudioSink final : public AudioSink {
 public:
  SdlAudioSink();
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  void PlayClip(const PcmClip& clip) override;
  void StartStream(std::shared_ptr<PcmSource> source) override;
  void PauseStream(bool paused) override;
  void StopStream() override;

 private:
  static void Pull(void* self, std::uint8_t* out, int bytes);
  // Opens a device for the format, falling back to the dummy driver; 0 when none opens.
  std::uint32_t OpenDevice(int rate, int channels, bool pull);
  bool started_ = false;
  bool ready_ = false;
  std::mutex deviceMutex_;   // opening devices (the driver may be switched meanwhile)
  std::mutex clipMutex_;     // one clip at a time
  std::mutex streamMutex_;
  std::shared_ptr<PcmSource> source_;
  std::uint32_t streamDevice_ = 0;
};

}  // namespace platform

// The audio sink of the program: SDL2 audio. When no sound device opens (no card), SDL's dummy
// driver takes over, which paces the stream in real time and plays nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio.h"

namespace platform {

class SdlAudioSink final : public AudioSink {
 public:
  SdlAudioSink();
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

  // A clip plays on a device that stays open for the clips after it: a run of tones (one after
  // each other, as the tones after an input are) opens the device once, so each tone takes its own
  // length and no more. The device is closed once no clip has come for a second.
  void PlayClip(const PcmClip& clip) override;
  void StartStream(std::shared_ptr<PcmSource> source) override;
  void PauseStream(bool paused) override;
  void StopStream() override;

  // How many devices clips have opened so far, and whether one is open now.
  int ClipDevicesOpened() const;
  bool ClipDeviceOpen() const;

  static constexpr std::chrono::milliseconds kClipDeviceIdle{1000};

 private:
  static void Pull(void* self, std::uint8_t* out, int bytes);
  // Opens a device for the format, falling back to the dummy driver; 0 when none opens.
  std::uint32_t OpenDevice(int rate, int channels, bool pull);
  // Closes the clip device once it has been idle long enough; runs on closer_.
  void CloseIdleClipDevice();
  bool started_ = false;
  bool ready_ = false;
  std::mutex deviceMutex_;   // opening devices (the driver may be switched meanwhile)
  mutable std::mutex clipMutex_;   // one clip at a time, and the clip device's registers
  std::condition_variable clipIdle_;
  std::uint32_t clipDevice_ = 0;
  int clipRate_ = 0, clipChannels_ = 0;
  int clipDevicesOpened_ = 0;
  std::chrono::steady_clock::time_point clipLastUsed_;
  bool ending_ = false;
  std::thread closer_;       // started with the first clip device, joined at the end
  std::mutex streamMutex_;
  std::shared_ptr<PcmSource> source_;
  std::uint32_t streamDevice_ = 0;
};

}  // namespace platform

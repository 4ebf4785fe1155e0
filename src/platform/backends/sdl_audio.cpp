/*
 * Plays sound through SDL in two ways, each with a device of its own. Clips are queued and
 * PlayClip blocks while they play; their device stays open for the next clip until a helper thread
 * closes it after an idle time. A stream is pulled: SDL's audio thread calls Pull, which reads
 * from the current source. Separate mutexes guard the clip state, the stream's source and the
 * opening of devices.
 */
#include "platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

SdlAudioSink::SdlAudioSink() = default;

SdlAudioSink::~SdlAudioSink() {
  {
    // Set under the lock, so the helper thread can't miss it between its test and its wait. The
    // thread is joined before the clip device is closed, as it may be closing that device itself.
    std::lock_guard lock(clipMutex_);
    ending_ = true;
  }
  clipIdle_.notify_all();
  if (closer_.joinable()) closer_.join();
  if (clipDevice_ != 0) SDL_CloseAudioDevice(clipDevice_);
  StopStream();
  if (started_ && ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint32_t SdlAudioSink::OpenDevice(int rate, int channels, bool pull) {
  std::lock_guard lock(deviceMutex_);
  if (!started_) {   // SDL starts on the first sound, not with the program
    started_ = true;
    ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  // A failed start is not tried again; later calls return 0 too.
  if (!ready_) return 0;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = std::uint8_t(channels);
  want.samples = 1024;
  // Without a callback the device takes queued data, which is what PlayClip uses.
  if (pull) {
    want.callback = [](void* self, Uint8* out, int bytes) { Pull(self, out, bytes); };
    want.userdata = this;
  }
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0 && std::strcmp(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "", "dummy") != 0) {
    // SDL starts with the first driver even with no card; only the open fails. Use the dummy one.
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0) device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }
  return device;
}

void SdlAudioSink::Pull(void* self, std::uint8_t* out, int bytes) {
  auto* sink = static_cast<SdlAudioSink*>(self);
  // Silence first: whatever the source doesn't fill stays quiet.
  std::memset(out, 0, std::size_t(bytes));
  std::lock_guard lock(sink->streamMutex_);
  if (!sink->source_) return;
  const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(sink->source_->Channels());
  std::size_t frames = std::size_t(bytes) / frameBytes, done = 0;
  auto* samples = reinterpret_cast<std::int16_t*>(out);
  while (done < frames) {
    // In stereo a frame is 4 bytes or 2 samples, so after 100 frames the next read goes to sample
    // 200.
    const std::size_t got = sink->source_->Read(samples + done * (frameBytes / 2), frames - done);
    if (got == 0) break;
    done += got;
  }
}

void SdlAudioSink::PlayClip(const PcmClip& clip) {
  if (clip.samples.empty()) return;
  // Held until the clip has been played, so clips from several threads follow one another and the
  // helper thread can't close the device in use.
  std::unique_lock lock(clipMutex_);
  if (clipDevice_ != 0 && (clipRate_ != clip.rate || clipChannels_ != clip.channels)) {
    SDL_CloseAudioDevice(clipDevice_);
    clipDevice_ = 0;
  }
  const Uint32 bytes = Uint32(clip.samples.size() * sizeof(std::int16_t));
  // A device kept open may be gone (a stream that switched to the dummy driver ends the others):
  // then it is opened again once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (clipDevice_ == 0) {
      clipDevice_ = OpenDevice(clip.rate, clip.channels, false);
      if (clipDevice_ == 0) return;
      clipRate_ = clip.rate;
      clipChannels_ = clip.channels;
      ++clipDevicesOpened_;
      // SDL opens devices paused.
      SDL_PauseAudioDevice(clipDevice_, 0);
      if (!closer_.joinable()) closer_ = std::thread([this] { CloseIdleClipDevice(); });
    }
    if (SDL_QueueAudio(clipDevice_, clip.samples.data(), bytes) == 0) break;
    SDL_CloseAudioDevice(clipDevice_);
    clipDevice_ = 0;
    if (attempt == 1) return;
  }
  const SDL_AudioDeviceID device = clipDevice_;
  // Waits for the queue to be played: for most of the clip at once, then in short steps.
  const double bytesPerSecond = double(clip.rate) * clip.channels * sizeof(std::int16_t);
  // Two seconds beyond the clip's own length, so a device that stops taking data can't hold the
  // caller for ever.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(clip.Seconds() + 2.0);
  for (Uint32 queued = SDL_GetQueuedAudioSize(device); queued > 0 && std::chrono::steady_clock::now() < limit;
       queued = SDL_GetQueuedAudioSize(device)) {
    // At 44100 Hz stereo, 176400 queued bytes are one second: the first sleep is 0.9 s, the next
    // about 0.09 s, and none is set below 2 ms.
    const auto left = std::chrono::duration<double>(double(queued) / bytesPerSecond);
    std::this_thread::sleep_for(std::max<std::chrono::duration<double>>(left * 0.9, std::chrono::milliseconds(2)));
  }
  clipLastUsed_ = std::chrono::steady_clock::now();
  lock.unlock();
  clipIdle_.notify_all();
}

// Each wake-up leads back to the tests, because another clip may have moved the closing time. With
// no device it waits without a limit, until PlayClip or the destructor notifies it.
void SdlAudioSink::CloseIdleClipDevice() {
  std::unique_lock lock(clipMutex_);
  while (!ending_) {
    if (clipDevice_ == 0) {
      clipIdle_.wait(lock);
      continue;
    }
    const auto closeAt = clipLastUsed_ + kClipDeviceIdle;
    if (std::chrono::steady_clock::now() >= closeAt) {
      SDL_CloseAudioDevice(clipDevice_);
      clipDevice_ = 0;
    } else {
      clipIdle_.wait_until(lock, closeAt);
    }
  }
}

int SdlAudioSink::ClipDevicesOpened() const {
  std::lock_guard lock(clipMutex_);
  return clipDevicesOpened_;
}

bool SdlAudioSink::ClipDeviceOpen() const {
  std::lock_guard lock(clipMutex_);
  return clipDevice_ != 0;
}

void SdlAudioSink::StartStream(std::shared_ptr<PcmSource> source) {
  StopStream();
  if (!source) return;
  const SDL_AudioDeviceID device = OpenDevice(source->Rate(), source->Channels(), true);
  if (device == 0) return;
  {
    // The source is set before the device is unpaused, so the first callback finds it.
    std::lock_guard lock(streamMutex_);
    source_ = std::move(source);
  }
  streamDevice_ = device;
  SDL_PauseAudioDevice(device, 0);
}

void SdlAudioSink::PauseStream(bool paused) {
  if (streamDevice_ != 0) SDL_PauseAudioDevice(streamDevice_, paused ? 1 : 0);
}

// The device is closed before the lock is taken: the callback needs the same lock, and closing
// waits for it, so holding it here would deadlock.
void SdlAudioSink::StopStream() {
  if (streamDevice_ != 0) SDL_CloseAudioDevice(streamDevice_);   // waits for the callback to end
  streamDevice_ = 0;
  std::lock_guard lock(streamMutex_);
  source_.reset();
}

}  // namespace platform

/*
 * Decodes WAV bytes held in memory to 16-bit clips and makes the sinks that play them, both with
 * SDL. The decoder loads the file, converts the sample format in a work buffer and copies the
 * result into the clip. Rate and channel count stay as they were. The clip is left empty on
 * failure.
 */
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/backend_modules.h"
#include "platform/backends/module_factories.h"
#include "platform/sdl_audio.h"

namespace platform {

namespace {

// The samples of a WAV file through SDL's reader; every sample format SDL reads is converted to
// signed 16-bit.
bool SdlDecodeWav(std::span<const std::uint8_t> bytes, PcmClip& out) {
  out = PcmClip{};
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return false;
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw itself, on failure too.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return false;
  bool ok = false;
  if (length > 0 && spec.channels >= 1 && spec.channels <= 8 && spec.freq > 0) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq) >= 0) {
      // SDL converts in place, so the buffer needs room for the largest step, len_mult times the
      // input.
      std::vector<Uint8> work(std::size_t(length) * std::size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
      std::memcpy(work.data(), buffer, length);
      cvt.buf = work.data();
      cvt.len = int(length);
      if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
        // 1000 bytes of 8-bit sound become 2000 bytes, which are 1000 samples.
        const std::size_t converted = cvt.needed ? std::size_t(cvt.len_cvt) : length;
        out.rate = spec.freq;
        out.channels = spec.channels;
        out.samples.resize(converted / sizeof(std::int16_t));
        ok = !out.samples.empty();
        if (ok) std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(std::int16_t));
      }
    }
  }
  SDL_FreeWAV(buffer);
  if (!ok) out = PcmClip{};
  return ok;
}

class SdlSoundModule final : public SoundModule {
 public:
  std::unique_ptr<AudioSink> NewSink() override { return std::make_unique<SdlAudioSink>(); }
  bool DecodeWav(std::span<const std::uint8_t> bytes, PcmClip& out) override { return SdlDecodeWav(bytes, out); }
};

}  // namespace

}  // namespace platform

extern "C" void* ai_sound_module() {
  static platform::SdlSoundModule module;
  return static_cast<platform::SoundModule*>(&module);
}

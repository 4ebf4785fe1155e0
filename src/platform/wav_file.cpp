#include "platform/wav_file.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kMaxWavBytes = 64u << 20;   // a sound file larger than this is refused

}  // namespace

bool ReadWav(std::span<const std::uint8_t> bytes, PcmClip& out) {
  out = PcmClip{};
  if (bytes.empty() || bytes.size() > kMaxWavBytes) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return false;
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return false;
  bool ok = false;
  if (spec.channels >= 1 && spec.channels <= 8 && spec.freq > 0) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq) >= 0) {
      std::vector<Uint8> work(std::size_t(length) * std::size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
      std::memcpy(work.data(), buffer, length);
      cvt.buf = work.data();
      cvt.len = int(length);
      if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
        const std::size_t converted = cvt.needed ? std::size_t(cvt.len_cvt) : length;
        out.rate = spec.freq;
        out.channels = spec.channels;
        out.samples.resize(converted / sizeof(std::int16_t));
        std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(std::int16_t));
        ok = !out.samples.empty();
      }
    }
  }
  SDL_FreeWAV(buffer);
  if (!ok) out = PcmClip{};
  return ok;
}

bool ReadWavFile(const std::filesystem::path& file, PcmClip& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMaxWavBytes) return false;
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadWav(bytes, out);
}

}  // namespace platform

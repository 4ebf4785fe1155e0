#include "platform/wav_file.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kMaxWavBytes = 64u << 20;   // a sound file larger than this is refused

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// A RIFF/WAVE file whose chunks all lie inside its bytes. The decoder allocates what a chunk's
// length says before reading it, so a damaged length would ask for up to 4 GB.
bool ChunksInside(std::span<const std::uint8_t> b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::size_t length = Le32(b, at + 4);
    if (length > b.size() - at - 8) return false;
    at += 8 + length + (length & 1);
  }
  return true;
}

}  // namespace

bool ReadWav(std::span<const std::uint8_t> bytes, PcmClip& out) {
  out = PcmClip{};
  if (bytes.empty() || bytes.size() > kMaxWavBytes || !ChunksInside(bytes)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return false;
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return false;
  bool ok = false;
  if (length > 0 && spec.channels >= 1 && spec.channels <= 8 && spec.freq > 0) {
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
        ok = !out.samples.empty();
        if (ok) std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(std::int16_t));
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

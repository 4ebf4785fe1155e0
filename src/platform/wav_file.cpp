#include "platform/wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/backend_modules.h"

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
  SoundModule* sound = LoadModule<SoundModule>();
  return sound != nullptr && sound->DecodeWav(bytes, out);
}

bool ReadWavFile(const std::filesystem::path& file, PcmClip& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMaxWavBytes) return false;
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadWav(bytes, out);
}

}  // namespace platform

// WAV files read into PCM (signed 16-bit) through SDL's WAV reader (in the sound module); every
// sample format SDL reads is converted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/audio.h"

namespace platform {

// False (and the clip empty) when the bytes are not a WAV file SDL reads, or the sound is empty, or
// the sound module (SDL) cannot be loaded.
bool ReadWav(std::span<const std::uint8_t> bytes, PcmClip& out);
bool ReadWavFile(const std::filesystem::path& file, PcmClip& out);

}  // namespace platform

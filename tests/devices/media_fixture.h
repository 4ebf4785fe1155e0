// Short sound fixtures made by the test: WAV files of a tone, and MP3 files encoded from them with
// lame, so that nothing long plays and no binary fixture is kept.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace media_fixture {

inline void PutLE(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(char((v >> (8 * i)) & 0xFF));
}

// A 16-bit WAV file of a sine tone.
inline void WriteToneWav(const std::filesystem::path& file, int rate, int channels, int ms, int frequency) {
  const std::uint32_t frames = std::uint32_t(rate) * std::uint32_t(ms) / 1000;
  const std::uint32_t dataBytes = frames * std::uint32_t(channels) * 2;
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  PutLE(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);
  PutLE(out, std::uint32_t(channels), 2);
  PutLE(out, std::uint32_t(rate), 4);
  PutLE(out, std::uint32_t(rate * channels * 2), 4);
  PutLE(out, std::uint32_t(channels * 2), 2);
  PutLE(out, 16, 2);
  out.write("data", 4);
  PutLE(out, dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto v = std::int16_t(std::lround(10000 * std::sin(2 * 3.14159265358979 * frequency * double(i) / rate)));
    for (int c = 0; c < channels; ++c) PutLE(out, std::uint16_t(v), 2);
  }
}

// An MP3 of a tone of the given length (44100 Hz stereo), encoded by lame; false when lame fails.
inline bool WriteToneMp3(const std::filesystem::path& file, int ms, int frequency = 440) {
  const std::filesystem::path wav = file.string() + ".wav";
  WriteToneWav(wav, 44100, 2, ms, frequency);
  const std::string command = "lame --quiet -b 64 '" + wav.string() + "' '" + file.string() + "'";
  const bool ok = std::system(command.c_str()) == 0;
  std::filesystem::remove(wav);
  return ok && std::filesystem::exists(file);
}

}  // namespace media_fixture

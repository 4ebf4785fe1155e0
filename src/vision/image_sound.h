// Pictures as sound and signals as pictures: "imageaudio" (the image array as tones or a WAV file,
// a WAV file's samples as pixels), "imageplay" (a scan point stepped over the DirectX screen, its
// colour left in cell 1625) and "imageanalog" (the board's analog inputs, or random values, as a
// grid of coloured squares with an automatic range).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ai.h"

namespace vision {

inline constexpr int kImagePlayCell = 1625;

// ---- WAV files of 16-bit samples ----
struct WavFormat {
  int channels = 2;
  int sampleRate = 44100;
  int bitsPerSample = 16;
};
// The 44-byte header of a file whose data are dataBytes bytes (its sizes match the data).
std::string WavHeader(std::uint32_t dataBytes, const WavFormat& format = {});
// The samples of a PCM WAV file of 16-bit samples and its RIFF size; nothing (with the reason) when
// the file is something else.
struct WavSamples {
  std::uint32_t riffSize = 0;
  WavFormat format;
  std::vector<std::int16_t> samples;
};
std::optional<WavSamples> ReadWav(const std::vector<unsigned char>& bytes, std::string* why = nullptr);

// The samples of the image array, bottom row first, as "imageaudio" mode 3 writes them: W x H in
// all, every fourth of a run of positive samples negated.
std::vector<std::int16_t> ImageSamples(const Ai& ai);
// The tones of mode 0: one per tenth column, by the colour that dominates most pixels there.
std::vector<int> ImageTones(const Ai& ai);

// Keyword "imageaudio": mode 0 tones, 1 the image over the WAV readFile into writeFile, 2 the WAV
// readFile's samples as pixels, 3 the image into the WAV writeFile (names from the keyword cell,
// under the start folder unless absolute).
void ImageAudio(Ai& ai, int mode, const std::string& readFile, const std::string& writeFile);

// Keyword "imageplay": one step of the scan point of cell 1625 (f3 must be 1 or more).
void ImagePlay(Ai& ai);

// Keyword "imageanalog": input 1..4 (A1, A2, A1 + A2, A1 - A2 of the board), grid size, style (2
// slope limit, 3 slope limit after scaling, 4 store and draw, 5 store only), range rate, slope
// limit.
void ImageAnalog(Ai& ai, int input, int grid, int style, int rate, int limit);
// Keyword "imageanalogreset": the range of the analog display.
void ImageAnalogReset(Ai& ai, float max, float min);

}  // namespace vision

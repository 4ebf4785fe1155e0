/*
 * Turns pictures into sound and sound into pictures, with 16-bit PCM WAV files as the carrier.
 * ImageAudio picks the path by mode: 0 beeps one tone per tenth column, 1 mixes the picture into
 * an existing WAV, 2 paints a WAV on the DirectX screen, and 3 writes the picture as a new WAV and
 * plays it. Samples run from the bottom row up in both directions, and ImageSamples and
 * SamplesToPixels use the same row lengths so that rows line up.
 */
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/input_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "devices/media.h"
#include "vision/dx_window.h"
#include "vision/image_sound.h"
#include "core/output_file.h"
#include "core/named_file.h"

namespace vision {

namespace {

using ai_text::NumText;

constexpr int kToneRed = 440, kToneGreen = 880, kToneBlue = 1320, kToneNone = 1760;
constexpr int kNoticeEvery = 2041;
constexpr int kToneMs = 98;   // each tone of mode 0, waited for

void PutLE(std::string& out, std::uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out += char((v >> (8 * k)) & 0xFF);
}
// The caller must make sure that at + bytes lies within b, as nothing is checked here.
std::uint32_t GetLE(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= std::uint32_t(b[at + std::size_t(k)]) << (8 * k);
  return v;
}

struct Channels {
  int r, g, b;
};
Channels Split(std::int32_t c) {
  // The low byte is red: 0x0A141E splits into 30, 20 and 10. A negative colour can give negative
  // parts, which become 0.
  const int r = c % 256, g = (c / 256) % 256, b = c / 65536;
  return {r < 0 ? 0 : r, g < 0 ? 0 : g, b < 0 ? 0 : b};
}

// Every fourth sample of a run of positive samples is negated.
struct SignFlipper {
  // The count survives zero and negative samples: 5, 5, -1, 5, 5 comes out as 5, 5, -1, 5, -5.
  int positives = 0;
  std::int16_t operator()(std::int16_t v) {
    if (v > 0) {
      if (positives > 2) {
        positives = 0;
        return std::int16_t(-v);
      }
      ++positives;
    }
    return v;
  }
};

std::optional<std::vector<unsigned char>> ReadFile(const std::filesystem::path& path) {
  const auto all = ai_text::ReadWholeFile(path);
  if (!all) return std::nullopt;
  return std::vector<unsigned char>(all->begin(), all->end());
}

void Pump(Ai& ai) { ai.platform.loop().PumpPending(); }

// Plays the WAV file without waiting; a file that cannot be played is only traced.
void PlayWave(Ai& ai, const std::filesystem::path& file) {
  if (!devices::PlayWavFile(ai, file)) Trace(ai, "ImageAudio...not played: " + file.string());
}

bool CheckedWav(Ai& ai, const std::filesystem::path& file, WavSamples& out) {
  const auto bytes = ReadFile(file);
  if (!bytes) {
    ShowMsg(ai, "can't read file", "ImageAudio");
    return false;
  }
  std::string why;
  auto wav = ReadWav(*bytes, &why);
  if (!wav) {
    ShowMsg(ai, "not a WAV file of 16-bit samples: " + why, "ImageAudio");
    return false;
  }
  out = std::move(*wav);
  return true;
}

bool WriteBytes(Ai& ai, const std::filesystem::path& file, const std::string& bytes) {
  ai_text::OutFile f;
  if (core::OpenNamedOutput(ai, f, file, file.string(), "imageaudio")) f.write(bytes.data(), std::streamsize(bytes.size()));
  if (!f.close()) {
    ShowMsg(ai, "can't write file", "ImageAudio");
    return false;
  }
  return true;
}

std::string SampleBytes(const std::vector<std::int16_t>& samples) {
  std::string out;
  out.reserve(samples.size() * 2);
  for (const std::int16_t s : samples) PutLE(out, std::uint16_t(s), 2);
  return out;
}

void SamplesToPixels(Ai& ai, const WavSamples& wav, int mode) {
  const int W = PictureWidth(ai), H = PictureHeight(ai);
  int x = 1, y = H;
  std::int64_t notice = wav.riffSize;
  for (std::size_t k = 0; k < wav.samples.size(); ++k) {
    const auto v = std::uint16_t(wav.samples[k]);
    // Samples left over after the top row are no longer drawn but still count for the notices.
    if (y >= 1) {
      // The low byte becomes red and the high byte green, so 0x1234 has red 0x34, green 0x12 and
      // no blue.
      DXWritePixel(ai, x, y, (v % 256) + 256 * (v / 256));
      if (++x > W - 1) {
        // The bottom row started at x = 1 and took W - 1 samples; the later rows start at 0 and
        // take W.
        x = 0;
        --y;
        // Pending events are handled here, so the window may close in mid-loop; DXWritePixel then
        // draws nothing.
        Pump(ai);
      }
    }
    if ((k + 1) % kNoticeEvery == 0) {
      Notifications(ai, "ImageAudio...mode:" + NumText(mode) + " pass:" + NumText(notice));
      notice -= 4080;
      Pump(ai);
    }
  }
  DXFlip(ai);
}

}  // namespace

std::string WavHeader(std::uint32_t dataBytes, const WavFormat& format) {
  const std::uint32_t block = std::uint32_t(format.channels * format.bitsPerSample / 8);
  std::string h = "RIFF";
  // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes less 8 is 36. For
  // 76800 samples of 16 bits, dataBytes is 153600 and this field 153636.
  PutLE(h, 36 + dataBytes, 4);
  h += "WAVEfmt ";
  PutLE(h, 16, 4);
  PutLE(h, 1, 2);
  PutLE(h, std::uint32_t(format.channels), 2);
  PutLE(h, std::uint32_t(format.sampleRate), 4);
  PutLE(h, std::uint32_t(format.sampleRate) * block, 4);
  PutLE(h, block, 2);
  PutLE(h, std::uint32_t(format.bitsPerSample), 2);
  h += "data";
  PutLE(h, dataBytes, 4);
  return h;
}

std::optional<WavSamples> ReadWav(const std::vector<unsigned char>& b, std::string* why) {
  const auto fail = [&](const char* reason) -> std::optional<WavSamples> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("no RIFF WAVE header");
  WavSamples out;
  out.riffSize = GetLE(b, 4, 4);
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = GetLE(b, at + 4, 4);
    const std::size_t body = at + 8;
    // Cannot wrap, since the loop condition guarantees the 8 header bytes before body.
    const std::size_t available = b.size() - body;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) return fail("short format chunk");
      if (GetLE(b, body, 2) != 1) return fail("not PCM");
      out.format.channels = int(GetLE(b, body + 2, 2));
      out.format.sampleRate = int(GetLE(b, body + 4, 4));
      out.format.bitsPerSample = int(GetLE(b, body + 14, 2));
      if (out.format.bitsPerSample != 16 || out.format.channels < 1) return fail("not 16-bit samples");
      haveFormat = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      if (!haveFormat) return fail("data before the format");
      // If 1000 bytes are declared and 501 are left, 500 are used, which gives 250 samples.
      const std::size_t bytes = std::min<std::size_t>(size, available) / 2 * 2;   // a cut file keeps what it has
      out.samples.resize(bytes / 2);
      for (std::size_t k = 0; k < out.samples.size(); ++k) out.samples[k] = std::int16_t(GetLE(b, body + 2 * k, 2));
      return out;
    }
    if (size > available) break;
    // Chunks are padded to an even length, so a body of 5 bytes takes up 6.
    at = body + size + (size & 1);
  }
  return fail("no data chunk");
}

std::vector<std::int16_t> ImageSamples(const Ai& ai) {
  const int W = PictureWidth(ai), H = PictureHeight(ai);
  std::vector<std::int16_t> out;
  out.reserve(std::size_t(W) * std::size_t(H));
  SignFlipper flip;
  std::int16_t previous = 0;
  for (int y = H; y >= 1; --y) {
    // The bottom row starts one pixel late and each row repeats its last sample once. That makes W
    // - 1 samples, then W for each further row, and the closing 0 brings the total to W x H, 76800
    // on the small picture.
    for (int x = y == H ? 2 : 1; x <= W - 1; ++x) {
      // The low 16 bits, red and green, are read as a signed sample; blue is lost.
      previous = flip(std::int16_t(std::uint16_t(ai.vision.ImageArray.At(y, x) & 0xFFFF)));
      out.push_back(previous);
    }
    out.push_back(previous);
  }
  out.push_back(0);
  return out;
}

std::vector<int> ImageTones(const Ai& ai) {
  const int W = PictureWidth(ai), H = PictureHeight(ai);
  std::vector<int> tones;
  // Kept across columns: a column without a clear winner repeats the tone before it, and 1760
  // stands until the first winner. The small picture gives 32 tones.
  int tone = kToneNone;
  for (int x = 1; x <= W; x += 10) {
    int red = 0, green = 0, blue = 0;
    for (int y = 1; y <= H; ++y) {
      const Channels c = Split(ai.vision.ImageArray.At(y, x));
      if (c.r > c.g && c.r > c.b) ++red;
      else if (c.g > c.r && c.g > c.b) ++green;
      else if (c.b > c.r && c.b > c.g) ++blue;
    }
    if (red > green && red > blue) tone = kToneRed;
    else if (green > red && green > blue) tone = kToneGreen;
    else if (blue > red && blue > green) tone = kToneBlue;
    tones.push_back(tone);
  }
  return tones;
}

void ImageAudio(Ai& ai, int mode, const std::string& readFile, const std::string& writeFile) {
  const std::filesystem::path in = FieldPath(ai, readFile), out = FieldPath(ai, writeFile);
  if ((mode == 2 || mode == 3) && !readFile.empty() && !core::FileAllowed(ai, in, readFile, "imageaudio")) return;
  switch (mode) {
    case 0:
      for (const int tone : ImageTones(ai)) devices::Beep(ai, tone, kToneMs);
      break;
    case 3: {
      const std::vector<std::int16_t> samples = ImageSamples(ai);
      WriteBytes(ai, out, WavHeader(std::uint32_t(samples.size() * 2)) + SampleBytes(samples));
      Pump(ai);
      Pump(ai);
      PlayWave(ai, out);
      break;
    }
    case 2: {
      WavSamples wav;
      if (CheckedWav(ai, in, wav)) SamplesToPixels(ai, wav, mode);
      break;
    }
    case 1: {
      WavSamples wav;
      if (!CheckedWav(ai, in, wav)) break;
      // The image's samples replace the file's, except the last of each row, which keeps the file's.
      const int W = PictureWidth(ai), H = PictureHeight(ai);
      const std::vector<std::int16_t> image = ImageSamples(ai);
      std::vector<std::int16_t> mixed(wav.samples.size());
      // For W = 320 the kept positions are 318, 638, 958 and so on, matching the repeated sample
      // that ends each row of ImageSamples.
      std::size_t rowEnd = std::size_t(W - 1) - 1;   // the first row is one sample shorter
      std::int64_t notice = 36 + std::int64_t(mixed.size()) * 2;
      for (std::size_t k = 0; k < mixed.size(); ++k) {
        // Tested first because image holds exactly W x H samples; a longer file ends in silence.
        if (k >= std::size_t(W) * std::size_t(H)) mixed[k] = 0;
        else if (k == rowEnd) mixed[k] = wav.samples[k], rowEnd += std::size_t(W);
        else mixed[k] = image[k];
        if ((k + 1) % kNoticeEvery == 0) {
          Notifications(ai, "ImageAudio...mode:" + NumText(mode) + " pass:" + NumText(notice));
          notice -= 3060;
        }
      }
      // The file's own format goes into the header, so its channel count and sample rate stay as
      // they were.
      if (WriteBytes(ai, out, WavHeader(std::uint32_t(mixed.size() * 2), wav.format) + SampleBytes(mixed)))
        PlayWave(ai, out);
      break;
    }
    default:
      break;
  }
}

}  // namespace vision

// WAV bytes from the sounds folder are outside input: a file is decoded only when every chunk lies
// inside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wav_file.h"

namespace {

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(v >> (8 * k)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void PutId(std::vector<std::uint8_t>& b, const char* id) {
  for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(id[k]));
}

// A mono 16-bit 8 kHz file of four samples whose data chunk says dataLength.
std::vector<std::uint8_t> Wav(std::uint32_t dataLength) {
  std::vector<std::uint8_t> b;
  PutId(b, "RIFF");
  Put32(b, 36 + 8);
  PutId(b, "WAVE");
  PutId(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, 8000);
  Put32(b, 16000);
  Put16(b, 2);
  Put16(b, 16);
  PutId(b, "data");
  Put32(b, dataLength);
  for (std::int16_t s : {100, -100, 200, -200}) Put16(b, std::uint16_t(s));
  return b;
}

TEST(WavFile, AWholeFileIsDecoded) {
  platform::PcmClip clip;
  ASSERT_TRUE(platform::ReadWav(Wav(8), clip));
  EXPECT_EQ(clip.rate, 8000);
  EXPECT_EQ(clip.channels, 1);
  EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{100, -100, 200, -200}));
}

TEST(WavFile, AChunkLongerThanTheFileIsRefusedWithoutAllocatingIt) {
  struct Case {
    std::uint32_t dataLength;
  };
  // 0xf6000080 is the length of a damaged file that asked the decoder for 4 GB.
  for (const Case c : {Case{9}, Case{4096}, Case{0xf6000080u}, Case{0xffffffffu}}) {
    platform::PcmClip clip;
    EXPECT_FALSE(platform::ReadWav(Wav(c.dataLength), clip)) << c.dataLength;
    EXPECT_TRUE(clip.samples.empty());
  }
  std::vector<std::uint8_t> notRiff = Wav(8);
  notRiff[0] = 'X';
  platform::PcmClip clip;
  EXPECT_FALSE(platform::ReadWav(notRiff, clip));
}

// A file whose data chunk is empty holds no sound: refused, with nothing copied from nowhere.
TEST(WavFile, AnEmptyDataChunkIsNoClip) {
  std::vector<std::uint8_t> empty = Wav(0);
  empty.resize(empty.size() - 8);   // the four samples dropped: the data chunk ends the file
  platform::PcmClip clip;
  EXPECT_FALSE(platform::ReadWav(empty, clip));
  EXPECT_TRUE(clip.samples.empty());

  std::vector<std::uint8_t> emptyThenMore = Wav(0);   // an empty data chunk, then a chunk of 8
  emptyThenMore.resize(emptyThenMore.size() - 8);
  for (std::uint8_t b : std::initializer_list<std::uint8_t>{'x', 'x', 'x', 'x', 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}) emptyThenMore.push_back(b);
  EXPECT_FALSE(platform::ReadWav(emptyThenMore, clip));
}

}  // namespace

// Image sound and the analog display: the WAV file of the image array (read back by Python's wave
// module), WAV samples as pixels, the tones, the scan point of "imageplay" and the analog grid.
#include "vision/image_sound.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "devices/sound_worker.h"
#include "vision/vision_fixture.h"

namespace {

std::int32_t Colour(int r, int g, int b) { return r + 256 * g + 65536 * b; }

struct ImageSoundTest : ::testing::Test, vision_test::VisionFixture {
  std::vector<unsigned char> Bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  void Fill(const std::function<std::int32_t(int x, int y)>& colour) {
    for (int y = 1; y <= 240; ++y)
      for (int x = 1; x <= 320; ++x) ai().vision.ImageArray.Set(y, x, colour(x, y));
  }
  platform::RecordingAudioSink& sink() { return t.platform().recordedAudio(); }
  // What reached the audio output once the sound worker is idle.
  std::vector<platform::PcmClip> Played() {
    devices::SoundWorkerOf(ai()).WaitIdle();
    return sink().Clips();
  }
  bool Shown(const std::string& part) {
    for (const auto& line : t.StatusLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ImageSoundTest, ModeThreeWritesAWavFileWhoseHeaderMatchesItsData) {
  Fill([](int x, int y) { return Colour(x % 256, y, 7); });
  vision::ImageAudio(ai(), 3, "", "image.wav");
  const auto bytes = Bytes(t.home() / "image.wav");
  ASSERT_EQ(bytes.size(), 44u + 320 * 240 * 2);
  const auto le32 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  EXPECT_EQ(le32(4), 36 + 153600);
  EXPECT_EQ(le32(40), 153600);
  EXPECT_EQ(le32(24), 44100);
  EXPECT_EQ(le32(28), 176400);
  // Python's wave module reads it without complaint: 2 channels, 16 bits, 38,400 frames.
  const std::string check = "python3 -c \"import wave,sys; w=wave.open(sys.argv[1]); "
                            "assert (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()) == "
                            "(2, 2, 44100, 38400), w.getparams(); w.readframes(w.getnframes())\" '" +
                            (t.home() / "image.wav").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);
  // The file is played, without waiting for it: its samples reach the audio output as they are.
  const auto played = Played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].rate, 44100);
  EXPECT_EQ(played[0].channels, 2);
  const std::vector<std::int16_t> samples = vision::ImageSamples(ai());
  EXPECT_EQ(played[0].samples, samples);
}

TEST_F(ImageSoundTest, TheImageSamplesGoBottomRowFirstAndFlipEveryFourthPositive) {
  Fill([](int x, int y) { return Colour(x % 256, y == 240 ? 0 : 1, 0); });   // low 16 bits: x + 256 (row 240: x)
  const std::vector<std::int16_t> s = vision::ImageSamples(ai());
  ASSERT_EQ(s.size(), 320u * 240);
  // Row 240 from column 2: +2, +3, +4, -5, +6, +7, +8, -9, ...
  EXPECT_EQ((std::vector<std::int16_t>(s.begin(), s.begin() + 8)), (std::vector<std::int16_t>{2, 3, 4, -5, 6, 7, 8, -9}));
  // The row (columns 2..319) ends with its last sample once more.
  EXPECT_EQ(s[318], s[317]);
  EXPECT_NE(s[319], s[318]);
  EXPECT_EQ(s.back(), 0);
  // Zero and negative samples neither count nor restart the run.
  Fill([](int x, int) { return x % 2 == 0 ? 0 : 5; });
  const std::vector<std::int16_t> z = vision::ImageSamples(ai());
  EXPECT_EQ((std::vector<std::int16_t>(z.begin(), z.begin() + 8)), (std::vector<std::int16_t>{0, 5, 0, 5, 0, 5, 0, -5}));
}

TEST_F(ImageSoundTest, AWavFileIsCheckedBeforeItsSamplesArePainted) {
  OpenDXWindow();
  // Samples of a small valid file fill row 240 from column 1 to 319 (beyond the 320 x 240 screen,
  // so not seen), then row 239 from column 0.
  std::string data(2 * 319, '\0');
  for (const int v : {0x0102, 0x0304, 0xFF00}) data += char(v & 0xFF), data += char(v >> 8);
  std::ofstream(t.home() / "in.wav", std::ios::binary) << vision::WavHeader(std::uint32_t(data.size())) << data;
  vision::ImageAudio(ai(), 2, "in.wav", "");
  EXPECT_EQ(vision::DXReadPixel(ai(), 0, 239), Colour(2, 1, 0));
  EXPECT_EQ(vision::DXReadPixel(ai(), 1, 239), Colour(4, 3, 0));
  EXPECT_EQ(vision::DXReadPixel(ai(), 2, 239), Colour(0, 255, 0));
  EXPECT_EQ(vision::DXReadPixel(ai(), 3, 239), 0);

  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"text", "hello, not a sound"},
      {"no data chunk", vision::WavHeader(0).substr(0, 36)},
      {"8-bit samples", [] { std::string h = vision::WavHeader(4); h[34] = 8; return h + "abcd"; }()},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    t.ClearStatusLines();
    std::ofstream(t.home() / "bad.wav", std::ios::binary | std::ios::trunc) << c.bytes;
    vision::ImageAudio(ai(), 2, "bad.wav", "");
    vision::ImageAudio(ai(), 1, "bad.wav", "out.wav");
    EXPECT_TRUE(Shown("not a WAV file of 16-bit samples")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(t.home() / "out.wav")) << c.name;
  }
  t.ClearStatusLines();
  vision::ImageAudio(ai(), 2, "missing.wav", "");
  EXPECT_TRUE(Shown("can't read file"));
}

TEST_F(ImageSoundTest, ModeOneLaysTheImageOverTheFileKeepingEachRowsLastSample) {
  std::string data;
  for (int k = 0; k < 320 * 240 + 10; ++k) data += char(9), data += char(0);
  std::ofstream(t.home() / "in.wav", std::ios::binary) << vision::WavHeader(std::uint32_t(data.size())) << data;
  Fill([](int, int) { return 0; });
  vision::ImageAudio(ai(), 1, "in.wav", "out.wav");
  const auto bytes = Bytes(t.home() / "out.wav");
  ASSERT_EQ(bytes.size(), 44 + data.size());
  const auto sample = [&](std::size_t k) { return bytes[44 + 2 * k]; };
  EXPECT_EQ(sample(0), 0);     // the image
  EXPECT_EQ(sample(318), 9);   // the first row's last sample: the file's
  EXPECT_EQ(sample(319), 0);
  EXPECT_EQ(sample(318 + 320), 9);
  EXPECT_EQ(sample(320 * 240 + 3), 0);   // after the image: 0
  const std::string check = "python3 -c \"import wave,sys; w=wave.open(sys.argv[1]); w.readframes(w.getnframes())\" '" +
                            (t.home() / "out.wav").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);
  const auto played = Played();
  ASSERT_EQ(played.size(), 1u) << "the file written is played";
  ASSERT_EQ(played[0].samples.size(), data.size() / 2);
  EXPECT_EQ(played[0].samples[318], 9);
  EXPECT_EQ(played[0].samples[319], 0);

  // A missing input leaves the output file as it was and plays nothing.
  sink().ClearClips();
  t.ClearStatusLines();
  std::ofstream(t.home() / "kept.wav", std::ios::binary) << "earlier work";
  vision::ImageAudio(ai(), 1, "missing.wav", "kept.wav");
  EXPECT_TRUE(Shown("can't read file"));
  EXPECT_EQ(Bytes(t.home() / "kept.wav"), (std::vector<unsigned char>{'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'w', 'o', 'r', 'k'}));
  EXPECT_TRUE(Played().empty());
}

TEST_F(ImageSoundTest, ModeZeroBeepsEachTenthColumnsToneAndWaitsForEach) {
  Fill([](int x, int) { return x <= 100 ? Colour(200, 0, 0) : Colour(0, 200, 0); });
  vision::ImageAudio(ai(), 0, "", "");
  // Each beep has sounded when the command returns: nothing goes through the sound worker.
  const auto clips = sink().Clips();
  ASSERT_EQ(clips.size(), 32u);
  for (std::size_t k = 0; k < clips.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(clips[k].Seconds(), 0.098, 0.001);
    EXPECT_NEAR(platform::MeasureFrequency(clips[k]), k < 10 ? 440 : 880, 3);
  }
}

TEST_F(ImageSoundTest, TonesFollowTheDominantColourOfEachTenthColumn) {
  Fill([](int, int) { return Colour(90, 90, 90); });
  EXPECT_EQ(vision::ImageTones(ai()), std::vector<int>(32, 1760));
  Fill([](int x, int) { return x <= 100 ? Colour(200, 0, 0) : x <= 200 ? Colour(90, 90, 90) : Colour(0, 0, 200); });
  const std::vector<int> tones = vision::ImageTones(ai());
  ASSERT_EQ(tones.size(), 32u);
  EXPECT_EQ(tones[0], 440);
  EXPECT_EQ(tones[15], 440);   // grey columns keep the tone before
  EXPECT_EQ(tones[31], 1320);
}

TEST_F(ImageSoundTest, ImagePlayStepsOverTheAreaAndStepsBackAtANewRow) {
  OpenDXWindow();
  brain::BrainCell c;
  c.Translation1 = 20, c.Translation2 = 30, c.Translation3 = 10, c.Translation4 = 5;
  c.Translation9 = "2";
  c.Translation11 = "8";
  t.PutCell(vision::kImagePlayCell, c);
  vision::DXWritePixel(ai(), 28, 30, Colour(11, 22, 33));
  vision::DXWritePixel(ai(), 18, 32, Colour(44, 55, 66));
  vision::ImagePlay(ai());
  brain::BrainCell after = t.Cell(vision::kImagePlayCell);
  EXPECT_EQ(after.Translation7, " 11");
  EXPECT_EQ(after.Translation8, " 22");
  EXPECT_EQ(after.Translation10, " 33");
  EXPECT_EQ(after.Translation11, " 10");
  EXPECT_EQ(vision::DXReadPixel(ai(), 29, 31), Colour(11, 255, 33));   // the mark
  vision::ImagePlay(ai());   // row 1: back one step to 8, read at (20 - 2, 30 + 2)
  after = t.Cell(vision::kImagePlayCell);
  EXPECT_EQ(after.Translation7, " 44");
  EXPECT_EQ(after.Translation11, " 10");

  // A width of 0 is refused; a step below 1 is taken (and written back) as 1.
  c.Translation3 = 0;
  t.PutCell(vision::kImagePlayCell, c);
  vision::ImagePlay(ai());
  EXPECT_TRUE(Shown("needs a width (f3) of 1 or more"));
  EXPECT_EQ(t.Cell(vision::kImagePlayCell).Translation11, "8");
  c.Translation3 = 10;
  c.Translation9 = "0";
  t.PutCell(vision::kImagePlayCell, c);
  vision::ImagePlay(ai());
  EXPECT_EQ(t.Cell(vision::kImagePlayCell).Translation9, " 1");
}

// Cell 1625 is stored data: numbers at the ends of their range walk on without overflowing.
TEST_F(ImageSoundTest, ImagePlayTakesDamagedNumbersWithoutOverflow) {
  OpenDXWindow();
  brain::BrainCell c;
  c.Translation1 = std::numeric_limits<int>::max(), c.Translation2 = std::numeric_limits<int>::min();
  c.Translation3 = 1, c.Translation4 = std::numeric_limits<int>::max();
  c.Translation9 = "1";
  c.Translation11 = "2147483647";
  t.PutCell(vision::kImagePlayCell, c);
  vision::ImagePlay(ai());   // a new row: one step back, then one on
  EXPECT_EQ(t.Cell(vision::kImagePlayCell).Translation11, " 2147483647");
  vision::ImagePlay(ai());   // the same row: one step on is beyond the area, so back to the start
  EXPECT_EQ(t.Cell(vision::kImagePlayCell).Translation11, " 0");
}

TEST_F(ImageSoundTest, TheAnalogGridColoursItsSquaresAndSetsTheCounters) {
  OpenDXWindow();
  vision::ImageAnalogReset(ai(), 255, 0);
  // Random values without the board: grid 0 is 20, 16 x 12 squares, 12 rows.
  vision::ImageAnalog(ai(), 1, 0, 1, 0, 0);
  auto& n = ai().shell.EventCount;
  EXPECT_EQ(n[116], 0);
  EXPECT_EQ(n[117], 255);
  EXPECT_EQ(n[118], 1);
  EXPECT_EQ(n[120] + n[121] + n[122], 192);
  EXPECT_TRUE(Shown("KEY: IA:    In1&2: 0 0, Min: 0, Max: 255, Factor: 1, Fq:"));

  // The board's inputs: each square takes the value of its input.
  ai().shell.UseK8055 = 1;
  auto& board = t.platform().simulatedBoard();
  board.SetPresent(true);
  board.OpenDevice(0);
  struct Case { int a1, a2, input; std::int32_t colour; int band; };
  const Case cases[] = {
      {100, 50, 3, Colour(0, 195, 0), 121},   // 150: green (150 - 85) x 3
      {100, 50, 4, Colour(150, 0, 0), 120},   // 50: red 50 x 3
      {85, 0, 1, Colour(255, 0, 0), 120},     // exactly 85 is still red
      {0, 170, 2, Colour(0, 0, 0), 122},      // 170 starts the blue band at 0
      {0, 250, 2, Colour(0, 0, 240), 122},
  };
  for (const Case& c : cases) {
    board.SetAnalogInput(1, c.a1);
    board.SetAnalogInput(2, c.a2);
    vision::ImageAnalog(ai(), c.input, 40, 4, 0, 0);
    EXPECT_EQ(vision::DXReadPixel(ai(), 1, 1), c.colour) << c.input;
    EXPECT_EQ(ai().vision.ImageArray.At(41, 41), c.colour) << "style 4 also stores";
    EXPECT_EQ(n[std::size_t(c.band)], 8 * 6) << c.input;
  }
  EXPECT_EQ(n[119], 8);   // 250: every square of each row is blue
  t.ClearStatusLines();
  vision::ImageAnalog(ai(), 5, 40, 4, 0, 0);
  EXPECT_TRUE(Shown("KEY: IA:    input 5 is not 1 to 4"));
}

// The closing line writes a number that is not whole with four decimals, a whole one without any.
TEST_F(ImageSoundTest, TheAnalogLineWritesRangeAndFactorAsNumberTexts) {
  OpenDXWindow();
  ai().shell.UseK8055 = 1;
  auto& board = t.platform().simulatedBoard();
  board.SetPresent(true);
  board.OpenDevice(0);
  board.SetAnalogInput(1, 100);
  struct Case { float max, min; std::string line; };
  const Case cases[] = {
      {150, 0, "Min: 0, Max: 150, Factor: 1.7000, Fq:"},
      {100.5f, 0.25f, "Min: 0.2500, Max: 100.5000, Factor: 2.5436, Fq:"},
      {-10, -265, "Min:-265, Max:-10, Factor: 1, Fq:"},
  };
  for (const Case& c : cases) {
    vision::ImageAnalogReset(ai(), c.max, c.min);
    t.ClearStatusLines();
    vision::ImageAnalog(ai(), 1, 40, 1, 0, 0);
    EXPECT_TRUE(Shown("KEY: IA:    In1&2: 100 0, " + c.line)) << c.line;
  }
}

}  // namespace

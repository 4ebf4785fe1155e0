#include "vision/picture_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "vision_fixture.h"

using namespace vision;
using vision_test::WritePicture;

namespace {

std::vector<unsigned char> Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG header that declares the given size, followed by nothing decodable.
std::vector<unsigned char> PngDeclaring(std::uint32_t w, std::uint32_t h) {
  std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {w, h})
    for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 255);
  b.insert(b.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

}  // namespace

TEST(PictureFile, DecodesPngAndBmpPixelForPixel) {
  TempFolder folder;
  const auto pixel = [](int x, int y) { return platform::Rgb{std::uint8_t(x * 10), std::uint8_t(y * 20), 7}; };
  for (const char* name : {"a.png", "a.bmp"}) {
    WritePicture(folder.path() / name, 5, 4, pixel);
    const PictureResult r = LoadPictureFile(folder.path() / name);
    ASSERT_TRUE(r.picture) << name << " " << r.error;
    EXPECT_EQ(r.picture->width(), 5);
    EXPECT_EQ(r.picture->height(), 4);
    EXPECT_EQ(r.picture->Pixel(3, 2), pixel(3, 2)) << name;
  }
}

TEST(PictureFile, RefusesWhatIsNoPictureWithAReason) {
  TempFolder folder;
  WritePicture(folder.path() / "good.png", 20, 20, vision_test::Solid({1, 2, 3}));
  std::vector<unsigned char> truncated = Bytes(folder.path() / "good.png");
  truncated.resize(truncated.size() / 2);
  const std::vector<unsigned char> text = {'h', 'e', 'l', 'l', 'o'};
  struct Case { const char* what; std::vector<unsigned char> bytes; };
  for (const auto& [what, bytes] : {Case{"empty", {}}, Case{"text", text}, Case{"truncated", truncated},
                                    Case{"huge", PngDeclaring(100000, 100000)},
                                    Case{"wide", PngDeclaring(kMaxPictureSide + 1, 1)}}) {
    const PictureResult r = DecodePicture(bytes);
    EXPECT_FALSE(r.picture) << what;
    EXPECT_FALSE(r.error.empty()) << what;
  }
  EXPECT_FALSE(LoadPictureFile(folder.path() / "missing.png").picture);
}

TEST(PictureFile, DrawScaledStretchesAndShrinks) {
  platform::Canvas src(2, 2);
  src.SetPixel(0, 0, {255, 0, 0});
  src.SetPixel(1, 1, {0, 0, 255});
  platform::Canvas dst(10, 10, {9, 9, 9});
  DrawScaled(dst, src, 2, 2, 4, 4);
  EXPECT_EQ(dst.Pixel(2, 2), (platform::Rgb{255, 0, 0}));
  EXPECT_EQ(dst.Pixel(3, 3), (platform::Rgb{255, 0, 0}));
  EXPECT_EQ(dst.Pixel(5, 5), (platform::Rgb{0, 0, 255}));
  EXPECT_EQ(dst.Pixel(6, 6), (platform::Rgb{9, 9, 9})) << "outside the rectangle";
  EXPECT_EQ(ColourValue({12, 200, 7}), 12 + 256 * 200 + 65536 * 7);
  EXPECT_EQ(RgbOf(12 + 256 * 200 + 65536 * 7), (platform::Rgb{12, 200, 7}));
}

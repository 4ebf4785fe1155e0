#include "vision/picture_file.h"
#include "vision/jpeg_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "vision_fixture.h"
#include "support/test_paths.h"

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

namespace {

// A JPEG stream: start of image, one Huffman table segment of the given code counts, a scan whose
// data holds a stuffed 0xFF, a second table segment after it, end of image.
std::vector<unsigned char> JpegWithTables(int firstCodes, int laterCodes) {
  std::vector<unsigned char> out{0xFF, 0xD8};
  const auto table = [&out](int codes) {
    const int length = 2 + 17 + codes;
    out.insert(out.end(), {0xFF, 0xC4, (unsigned char)(length >> 8), (unsigned char)(length & 0xFF), 0x00});
    for (int i = 0; i < 16; ++i) {
      const int here = std::min(codes, 255);
      out.push_back((unsigned char)here);
      codes -= here;
    }
    out.insert(out.end(), std::size_t(length - 19), 0x01);
  };
  table(firstCodes);
  out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});   // scan header
  out.insert(out.end(), {0x12, 0xFF, 0x00, 0xC4, 0xFF, 0xD0, 0x34});                    // scan data
  table(laterCodes);
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace

// The decoder keeps 256 symbols per Huffman table: a table that declares more is refused before
// the decoder sees it, before the first scan or between scans; a whole JPEG passes.
TEST(PictureFile, AJpegHuffmanTableOfMoreThan256CodesIsRefused) {
  EXPECT_TRUE(JpegHuffmanTablesFit(JpegWithTables(256, 12)));
  EXPECT_FALSE(JpegHuffmanTablesFit(JpegWithTables(257, 12)));
  EXPECT_FALSE(JpegHuffmanTablesFit(JpegWithTables(12, 300)));
  std::vector<unsigned char> filled(7, 0xFF);   // fill bytes before the start of image
  const std::vector<unsigned char> over = JpegWithTables(257, 12);
  filled.insert(filled.end(), over.begin() + 1, over.end());
  EXPECT_FALSE(JpegHuffmanTablesFit(filled));
  const PictureResult r = DecodePicture(JpegWithTables(257, 12));
  EXPECT_FALSE(r.picture);
  EXPECT_EQ(r.error, "picture damaged");

  const std::vector<unsigned char> jpeg = Bytes(std::filesystem::path(FixturesFolder()) / "small.jpg");
  EXPECT_TRUE(JpegHuffmanTablesFit(jpeg));
  const PictureResult good = DecodePicture(jpeg);
  ASSERT_TRUE(good.picture) << good.error;
  EXPECT_EQ(good.picture->width(), 8);
  EXPECT_EQ(good.picture->height(), 6);
}

namespace {

// A JPEG stream of one component and one scan: start of image, a frame header (0xC0 sequential,
// 0xC2 progressive), one DHT segment per table before the scan (each given as class << 4 | slot,
// one code each), the scan header naming the tables `selector` with its first and last coefficient
// and approximation bits, scan data, the tables `later`, end of image.
std::vector<unsigned char> OneScan(int frame, const std::vector<int>& tables, int selector, int first, int last,
                                   int approximation, const std::vector<int>& later = {}) {
  std::vector<unsigned char> out{0xFF, 0xD8, 0xFF, (unsigned char)frame, 0x00, 0x0B, 0x08, 0x00, 0x06, 0x00, 0x08,
                                 0x01, 0x01, 0x11, 0x00};
  const auto table = [&out](int tableClassAndSlot) {
    out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, (unsigned char)tableClassAndSlot, 0x01});
    out.insert(out.end(), 15, 0x00);
    out.push_back(0x00);   // the one symbol
  };
  for (int t : tables) table(t);
  out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, (unsigned char)selector, (unsigned char)first,
                         (unsigned char)last, (unsigned char)(approximation << 4)});
  out.insert(out.end(), {0x12, 0x34});
  for (int t : later) table(t);
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace

// A scan decodes with the Huffman tables its header names; one that no DHT segment defined before
// the scan would be read from memory the decoder never filled, so the file is refused. A
// progressive scan needs only the tables its pass decodes with.
TEST(PictureFile, AJpegScanNamingATableNeverDefinedIsRefused) {
  constexpr int kDC0 = 0x00, kAC0 = 0x10, kAC1 = 0x11;
  struct Case { const char* what; std::vector<unsigned char> bytes; bool passes; };
  const Case cases[] = {
      {"sequential with both tables", OneScan(0xC0, {kDC0, kAC0}, 0x00, 0, 63, 0), true},
      {"sequential without its AC table", OneScan(0xC0, {kDC0}, 0x00, 0, 63, 0), false},
      {"sequential naming other slots", OneScan(0xC0, {kDC0, kAC0}, 0x11, 0, 63, 0), false},
      {"sequential, the table defined after the scan", OneScan(0xC0, {kDC0}, 0x00, 0, 63, 0, {kAC0}), false},
      {"progressive DC, first pass: DC table alone", OneScan(0xC2, {kDC0}, 0x00, 0, 0, 0), true},
      {"progressive DC, first pass without it", OneScan(0xC2, {kAC0}, 0x00, 0, 0, 0), false},
      {"progressive DC refinement: no table", OneScan(0xC2, {}, 0x00, 0, 0, 1), true},
      {"progressive AC: AC table alone", OneScan(0xC2, {kAC1}, 0x31, 1, 63, 0), true},
      {"progressive AC without it", OneScan(0xC2, {kDC0}, 0x00, 1, 63, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(JpegScansHaveTheirTables(c.bytes), c.passes) << c.what;

  // The small picture with its first component's scan naming tables 2, which it never defines.
  const auto fixtures = std::filesystem::path(FixturesFolder());
  const std::vector<unsigned char> undefined = Bytes(fixtures / "undefined_huffman_table.jpg");
  ASSERT_EQ(undefined.size(), 644u);
  EXPECT_FALSE(JpegScansHaveTheirTables(undefined));
  const PictureResult r = DecodePicture(undefined);
  EXPECT_FALSE(r.picture);
  EXPECT_EQ(r.error, "picture damaged");
  EXPECT_TRUE(JpegScansHaveTheirTables(Bytes(fixtures / "small.jpg")));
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

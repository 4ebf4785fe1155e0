/*
 * Reads and writes ImageArray, the DirectX screen and files for four picture commands. Three of
 * them take their numbers from the record buffer NNExpandedFields, so it must hold the command's
 * cell when they are called. ImageArray and PixelClassMap are addressed as (row, column), while
 * the DX calls take (x, y). DXFlip follows the drawing loops. The merge alone changes ImageArray;
 * the others leave it as it was.
 */
#include "vision/image_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/status_line.h"
#include "core/text.h"
#include "vision/dx_window.h"
#include "vision/image_window.h"
#include "vision/parse_colour.h"
#include "vision/picture_file.h"
#include "core/output_file.h"
#include "core/named_file.h"

namespace vision {

namespace {

// Components of a colour value; a negative part counts as 0.
std::array<int, 3> Parts(std::int64_t c) {
  // A negative colour leaves negative remainders, which become 0 here. For 0x804020 the parts are
  // 32, 64 and 128, red first.
  auto part = [](std::int64_t v) { return int(std::max<std::int64_t>(0, v)); };
  return {part(c % 256), part((c / 256) % 256), part(c / 65536)};
}

std::int32_t ColourOfParts(const std::array<int, 3>& p) { return p[0] + 256 * p[1] + 65536 * p[2]; }

// Appends the lowest byte first, whatever the machine's own byte order: 54 in four bytes becomes
// 54, 0, 0, 0.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 255u));
}

void Frame(Ai& ai, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int32_t colour) {
  DXLine(ai, x, y, x + w, y, colour);
  DXLine(ai, x + w, y, x + w, y + h, colour);
  DXLine(ai, x + w, y + h, x, y + h, colour);
  DXLine(ai, x, y + h, x, y, colour);
}

}  // namespace

void ImageRegion(Ai& ai) {
  const auto& cell = ai.brain.NNExpandedFields;
  const int f1 = cell.Translation1, f2 = cell.Translation2, f3 = cell.Translation3, f4 = cell.Translation4;
  if (f3 == 0 || f4 == 0) {
    Notifications(ai, "ImageRegion...values not set aborting...");
    return;
  }
  const int W = PictureWidth(ai), H = PictureHeight(ai);
  // A region wider or higher than the picture (or of negative size) has no enlargement.
  if (f3 < 0 || f4 < 0 || f3 > W || f4 > H) {
    Notifications(ai, "ImageRegion...region larger than the picture aborting...");
    return;
  }
  // Integer division makes the enlargement a whole number: W 320 and f3 100 give 3, so sx is 1/3
  // and about 107 source columns fill the screen. The checks above keep both quotients at 1 or
  // more.
  const float sx = 1.0f / float(W / f3), sy = 1.0f / float(H / f4);
  Notifications(ai, "ImageRegion" + ai_text::RealText(sx, ai_text::kRealDecimals) +
                        ai_text::RealText(sy, ai_text::kRealDecimals));
  float fx = float(f1);
  for (int i = 1; i <= W; ++i) {
    // The step is added before the pixel is read: with f1 10 and sx 0.5, the first two screen
    // columns come from source column 11 and the third from 12.
    fx += sx;
    // Where the region reaches past the picture's edge, the clamp repeats the edge pixel instead
    // of reading outside the picture.
    const int gx = std::clamp(int(std::lround(fx)), 1, W);
    float fy = float(f2);
    for (int j = 1; j <= H; ++j) {
      fy += sy;
      const int gy = std::clamp(int(std::lround(fy)), 1, H);
      DXWritePixel(ai, i, j, ai.vision.ImageArray.At(gy, gx));
    }
  }
  ai.shell.MiscInt = DXFlip(ai);
}

void ImageMerge(Ai& ai) {
  if (ai.shell.RQWeights[5] != 1) return;
  const auto& cell = ai.brain.NNExpandedFields;
  const int f1 = cell.Translation1, f3 = cell.Translation3;
  const std::string f7 = cell.Translation7.str();
  // With "rgb" in f7 each channel is compared with the reference on its own. Without it all
  // channels are added, and f3 decides by their sum whether the pixel is kept.
  enum class Rule { None, Above, Below } rule = Rule::None;
  std::array<int, 3> ref{};
  if (ai_text::Contains(ai_text::LowerCase(f7), "rgb")) {
    rule = f1 == 1 ? Rule::Below : Rule::Above;
    ref = Parts(ParseColour(ai, f7));
  }
  const int W = PictureWidth(ai), H = PictureHeight(ai);
  // Copied first, because ImageFolderName may replace KeywordFileParam with the full path.
  const std::string name = ai.keywords.KeywordFileParam;
  const std::filesystem::path file = ImageFolderName(ai, ai.keywords.KeywordFileParam);
  if (!core::FileAllowed(ai, file, name, "imagemerge")) return;
  PictureResult loaded = LoadPictureFile(file);
  if (loaded.picture) {
    ai.vision.ScanImage = std::move(*loaded.picture);
    DXDrawPicture(ai, ai.vision.ScanImage, 0, 0, W, H);
  } else {
    ReportPictureFailure(ai, file, loaded.error);
  }
  // The lower bound keeps the loops moving, as a step of 0 would never end them.
  const int step = std::clamp(ai.vision.DXScanStep, 1, 10);
  for (int x = 1; x <= W; x += step)
    for (int y = 1; y <= H; y += step) {
      std::array<int, 3> p = Parts(DXReadPixel(ai, x, y));
      const std::array<int, 3> a = Parts(ai.vision.ImageArray.At(y, x));
      for (int k = 0; k < 3; ++k) {
        // With Above and a reference part of 100, a screen part of 120 plus a stored 200 gives 320
        // and is cut to 255, while a screen part of 80 stays 80.
        const bool add = rule == Rule::None || (rule == Rule::Above && p[k] > ref[k]) ||
                         (rule == Rule::Below && p[k] < ref[k]);
        if (add) p[k] += a[k];
        p[k] = std::min(p[k], 255);
      }
      const std::int32_t n = ColourOfParts(p);
      const int sum = p[0] + p[1] + p[2];
      // With a reference colour each visited pixel is stored, even when no channel was added.
      // Otherwise the sum, 0 to 765 after the cut, must reach f3, or stay below it when f1 is 1.
      const bool store = rule != Rule::None || (f1 != 1 ? sum >= f3 : sum < f3);
      if (!store) continue;
      ai.vision.ImageArray.Set(y, x, n);
      DXWritePixel(ai, x, y, n);
    }
  ai.shell.MiscInt = DXFlip(ai);
}

void ImageInstructions(Ai& ai) {
  const auto& cell = ai.brain.NNExpandedFields;
  // Negative corners start at the first pixel: the class map has no pixels before it.
  int x0 = std::max(cell.Translation1, 1), y0 = std::max(cell.Translation2, 1);
  int w = cell.Translation3, h = cell.Translation4;
  // The cell's numbers are stored data: compared wide, and a step beyond the picture is one step.
  const int step = std::clamp(ai_text::ValInt(cell.Translation12.view()), 1, 320);
  // A region past the right edge becomes the full width instead of being cut: x0 200 with w 150
  // turns into columns 1 to 320. The 64-bit sum keeps a huge stored width from overflowing.
  if (std::int64_t(x0) + w > 319) x0 = 1, w = 319;
  if (std::int64_t(y0) + h > 239) y0 = 1, h = 239;
  const std::string marked = cell.Translation7.str(), unmarked = cell.Translation8.str();
  const std::string afterColumn = cell.Translation10.str();
  const std::string classes = ai.keywords.KeywordF11;
  int count = 0;
  // With a larger step the marks are drawn packed together and don't cover the region, so it is
  // cleared first.
  if (step != 1) {
    DXRectangle(ai, x0, y0, w + 1, h + 1, 0);
    ai.shell.MiscInt = DXFlip(ai);
  }
  ai_text::OutFile out;
  if (!core::OpenNamedOutput(ai, out, cell.Translation9.view(), "imageinstructions")) {
    ShowMsg(ai, "can't write file", "ImageInstructions");
  } else {
    int column = 0;
    for (int x = x0; x <= x0 + w; x += step, ++column) {
      int row = 1;
      for (int y = y0; y <= y0 + h; y += step, ++row) {
        const int k = ai.vision.PixelClassMap.At(y, x);
        platform::Rgb colour;
        bool isMarked = false;
        // Class 0 is never marked. Other classes are looked up as text, so "25" marks 2 and 5; a
        // marked class with no colour of its own below stays yellow.
        if (k != 0 && ai_text::Contains(classes, std::to_string(k))) {
          colour = {255, 255, 0};
          isMarked = true;
          if (k == 2 || k == 5) colour = {255, 0, 0};
          if (k == 3 || k == 6) colour = {0, 255, 0};
          if (k == 4 || k == 7) colour = {0, 0, 255};
        }
        // With x0 10 and step 4, map columns 10, 14 and 18 land in screen columns 10, 11 and 12.
        if (step == 1)
          DXWritePixel(ai, x, y, ColourValue(colour));
        else
          DXWritePixel(ai, x0 + column, y0 + row, ColourValue(colour));
        out << (isMarked ? marked : unmarked);
        ++count;
      }
      out << afterColumn;
      // The text after a column counts too: 3 columns of 4 pixels give 15.
      ++count;
    }
    // Drawn after the marks, so that they can't cover the frame.
    Frame(ai, x0, y0, w, h, ColourValue({255, 0, 0}));
    ai.shell.MiscInt = DXFlip(ai);
  }
  ai.shell.ScroleWords = "K:   ISF:   number of instructions:" + ai_text::NumText(count);
  Scrole(ai);
}

void ImageSaveHTML(Ai& ai, int mode) {
  Notifications(ai, mode == 1 ? "Saving image from variable..." : "Saving image from window...");
  ai_text::OutFile out;
  if (!core::OpenNamedOutput(ai, out, ai.keywords.KeywordFileParam, "imagesave")) {
    ShowMsg(ai, "Can't create file", "ImageSaveHTML");
  } else {
    const int W = PictureWidth(ai), H = PictureHeight(ai);
    // Rows are written unpadded, which fits BMP only while three times the width is a multiple of
    // 4, as 960 is for a width of 320. At 320 by 240 the image takes 230400 bytes and the file
    // 230454.
    const std::uint32_t imageSize = std::uint32_t(W) * std::uint32_t(H) * 3u;
    std::string header = "BM";
    PutLe(header, 54 + imageSize, 4);
    PutLe(header, 0, 2);
    PutLe(header, 0, 2);
    PutLe(header, 54, 4);
    PutLe(header, 40, 4);
    PutLe(header, std::uint32_t(W), 4);
    PutLe(header, std::uint32_t(H), 4);
    PutLe(header, 1, 2);
    PutLe(header, 24, 2);
    PutLe(header, 0, 4);
    PutLe(header, imageSize, 4);
    for (int i = 0; i < 4; ++i) PutLe(header, 0, 4);
    out.write(header.data(), std::streamsize(header.size()));
    std::string row;
    // A positive height in the header means that the bottom row comes first.
    for (int y = H; y >= 1; --y) {
      row.clear();
      for (int x = 1; x <= W; ++x) {
        const std::int32_t c = mode == 1 ? ai.vision.ImageArray.At(y, x) : DXReadPixel(ai, x, y);
        const platform::Rgb p = RgbOf(c);
        row.push_back(char(p.b));
        row.push_back(char(p.g));
        row.push_back(char(p.r));
      }
      out.write(row.data(), std::streamsize(row.size()));
      ai.platform.loop().PumpPending();
    }
  }
  Notifications(ai, "Finished");
}

}  // namespace vision

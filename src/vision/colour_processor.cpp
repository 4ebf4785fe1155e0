/*
 * Scans the picture in ImageArray pixel by pixel, condenses what it finds into short digit codes
 * and stores these in brain cells. ColourProcessor reads its settings from the keyword cell, runs
 * one or more Scan passes that classify pixels through CPPixel, then has BandCodes, the contour
 * walk and the ISF lookup evaluate the result. NNExpandedFields is the single buffer for cells:
 * each ReadCell replaces its fields, so the order of reads, changes and writes matters throughout.
 */
#include "vision/colour_processor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "engine/nine_digit_code.h"
#include "vision/contour_walk.h"
#include "vision/dx_window.h"
#include "vision/grey_type.h"
#include "vision/isf_code_table.h"
#include "vision/parse_colour.h"
#include "vision/pixel_functions.h"

namespace vision {

namespace {

using ai_text::NumText;

constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kRed = 0x0000FF;
constexpr int kBands = 10;
constexpr int kColumnBandWidth = 31;
constexpr int kRowBandHeight = 23;
constexpr int kSmallStepLimit = 6000;
constexpr int kDefaultCountLimit = 100;
constexpr int kCalibrationThreshold = 32;

// Functions whose new colour is written back into ImageArray.
bool WritesImage(int f1) { return f1 == 0 || f1 == 1 || f1 == 11 || f1 == 12 || f1 == 22 || f1 == 23; }

bool GreyTypeOnly(int f1) { return f1 == 19 || f1 == 26; }

// The bounding box of the classified pixels, as the scan draws it after each pass.
struct Region {
  // The minimums start high and the maximums at 0 so that pixels pull them inwards. After pixels
  // (50,40) and (60,70) the box is x 50, y 40, width 10, height 30.
  int minX = 315, minY = 210, maxX = 0, maxY = 0;
  int x = 0, y = 0, width = 0, height = 0;

  void Add(int px, int py, int W, int H) {
    if (py < minY) minY = py;
    if (px < minX) minX = px;
    if (px > maxX && px > minX) maxX = px;
    if (py > minY && py > maxY) maxY = py;
    if (minX < W && minY < H - 10) {
      x = minX, y = minY, width = maxX - minX, height = std::min(maxY - minY, H);
    }
  }
};

// State of one scan. The bands, the region and lastClass build up over all passes, while passCount
// and hitCount start again with each pass and so describe the last one.
struct Scan {
  Ai& ai;
  int W, H;
  bool large, setting;
  int S = 10;
  bool inverted = false;
  std::array<int, kBands + 1> columnBands{}, rowBands{};
  int lastClass = 0;
  int passCount = 0, hitCount = 0;
  int countLimit = kDefaultCountLimit;
  Region region;

  // One pass over the scan area; false when it classified more pixels than the count limit.
  bool Pass(int f1) {
    auto& v = ai.vision;
    const int step = std::clamp(v.DXScanStep, 1, 10);
    passCount = 0;
    hitCount = 0;
    // Going over the limit does not break off the pass; the remaining pixels are still handled,
    // and only the next pass is called off.
    bool again = true;
    for (int x = 1; x <= W; x += step)
      for (int y = 1; y <= H; y += step) {
        // Cleared before the call because the class is read back from this register afterwards; a
        // class left by the previous pixel would be counted again.
        v.PixelClass = 0;
        // S is the row of the scan line. Rows below it are side 1, or rows above it when inverted;
        // the row y == S itself is side 0 in both cases.
        const int side = (inverted ? y < S : y > S) ? 1 : 0;
        const std::int32_t n = CPPixel(ai, v.ImageArray.At(y, x), side);
        if (WritesImage(f1)) v.ImageArray.Set(y, x, n);
        // With setting off, the pixel functions and the image write above still run, but nothing
        // is counted or boxed, so the pass never reaches the limit.
        if (!setting) {
          v.PixelClassMap.Set(y, x, 0);
          continue;
        }
        DXWritePixel(ai, x, y, n);
        if (v.PixelClass > 0) {
          lastClass = v.PixelClass;
          if (!large) v.PixelClassMap.Set(y, x, std::uint8_t(v.PixelClass));
          if (++passCount > countLimit) again = false;
          region.Add(x, y, W, H);
          Count(rowBands, y / kRowBandHeight);
        }
        if (v.ScanLineHit > 0) {
          ++hitCount;
          Count(columnBands, x / kColumnBandWidth);
          DXLine(ai, x, S - 5, x, S + 5, kYellow);
        }
      }
    DXRectangle(ai, region.x, region.y, region.width, region.height, kRed);
    if (setting) DXFlip(ai);
    return again;
  }

  static void Count(std::array<int, kBands + 1>& bands, int band) {
    // Band 0, the strip before the first full band, and bands past 10 are dropped. With rows 23
    // high, y = 50 falls into band 2 and y = 20 is not counted.
    if (band >= 1 && band <= kBands) ++bands[std::size_t(band)];
  }

  // The nine-digit codes of the bands above the threshold, with their red ticks.
  void BandCodes(int threshold, std::string& columns, std::string& rows) {
    for (int k = 1; k <= 9; ++k) {
      const std::string count = NumText(columnBands[std::size_t(k)]);
      // The count must exceed the threshold: with threshold 5, a count of 6 gives '1' and 5 gives
      // '0'. Band 10 is counted but has no digit.
      if (columnBands[std::size_t(k)] > threshold) {
        columns += '1';
        if (setting) {
          const int x = kColumnBandWidth * k * (large ? 2 : 1);
          DXLine(ai, x, S - 10, x, S + 10, kRed);
        }
      } else {
        columns += '0';
      }
      Trace(ai, "ColourProcessor...CBBit:" + count);
      if (rowBands[std::size_t(k)] > threshold) {
        rows += '1';
        if (setting) {
          const int y = kRowBandHeight * k * (large ? 2 : 1);
          DXLine(ai, 1, y, 10, y, kRed);
          if (large) DXLine(ai, 630, y, 620, y, kRed);
          else DXLine(ai, 310, y, 300, y, kRed);
        }
      } else {
        rows += '0';
      }
      Trace(ai, "ColourProcessor...CBBit:" + count);
    }
  }
};

void SwitchFunctions(Ai& ai, int f1, std::string_view f11) {
  auto& options = ai.vision.ScanOptions;
  if (f1 == 25 && !f11.empty()) {
    // The spaces at both ends let each number be matched whole: " 3 12 " switches on 3 and 12, but
    // not 1 or 2.
    const std::string list = " " + std::string(f11) + " ";
    for (int k = 0; k <= 30; ++k)
      options[std::size_t(k)] = ai_text::Contains(list, " " + std::to_string(k) + " ") ? 1 : 0;
    return;
  }
  options.fill(0);
  // A number outside 0..30 leaves every option off.
  if (f1 >= 0 && f1 <= 30) options[std::size_t(f1)] = 1;
}

void SetOptionBits(Ai& ai, std::string text) {
  // A text of any other length, an empty one included, is replaced as a whole, which switches all
  // 27 bits on.
  if (text.size() != 27) text = std::string(27, '1');
  for (int k = 1; k <= 27; ++k) ai.vision.ImageOptionBits[std::size_t(k)] = text[std::size_t(k - 1)] == '1' ? 1 : 0;
}

}  // namespace

// Maps the difference to 0..510 with 255 as balance. Differences above 1000 are divided by 1000
// first: 100 against 40 gives 315 and "+60", while 0 against 2500 gives 253 and "-2". Equal counts
// give 255 and "-0".
LightDark LightDarkOf(int bright, int dark) {
  const auto scaled = [](int d) { return d > 1000 ? d / 1000 : d; };
  if (bright > dark) {
    const int d = scaled(bright - dark);
    return {std::min(d + 255, 510), ", LD: +" + std::to_string(d)};
  }
  const int d = scaled(dark - bright);
  return {std::max(255 - d, 0), ", LD: -" + std::to_string(d)};
}

void ColourProcessor(Ai& ai, std::string_view command) {
  auto& v = ai.vision;
  auto& cell = ai.brain.NNExpandedFields;
  const int keywordCell = ai.keywords.KeywordCellNumber;
  ai.engine.NNEBusy = 1;
  Scan scan{ai, ScanWidth(ai), ScanHeight(ai), v.DXLarge == 1, ai.shell.RQWeights[5] == 1};
  const int W = scan.W, H = scan.H;
  v.BrightCount = v.DarkCount = v.PixelIndex = v.ChangeCount = 0;

  if (scan.setting && v.ScanImage.width() > 0) {
    DXDrawPicture(ai, v.ScanImage, 0, 0, W, H);
    DXFlip(ai);
  }

  std::string optionText;
  for (const int n : kImageOptionCells) {
    brain::ReadCell(ai, n);
    optionText += cell.InputCode.str();
  }
  // The loop left the last option cell in the buffer; the settings below must come from the
  // keyword cell.
  brain::ReadCell(ai, keywordCell);

  scan.S = cell.Translation4;
  const int stepLimit = scan.large ? int(std::lround(ai_text::Val(cell.Translation10.view()))) : kSmallStepLimit;
  scan.inverted = ai_text::Contains(cell.Emotion.view(), "<ex:1>");
  if (scan.S < 1) scan.S = 10;
  // At H + 1 the line lies below the last row, so all rows fall on the same side.
  if (scan.S > H + 1) scan.S = H + 1;

  for (int y = 1; y <= H; ++y)
    for (int x = 1; x <= W; ++x) v.PixelClassMap.Set(y, x, 0);

  const int f1 = cell.Translation1;
  if (GreyTypeOnly(f1)) {
    CPGreyType(ai);
    return;
  }

  SwitchFunctions(ai, f1, cell.Translation11.view());
  if (f1 >= 20 && f1 <= 24 && ai_text::Contains(cell.Translation7.view(), "rgb")) ParseColour(ai, cell.Translation7.view());
  Trace(ai, "ColourProcessor...cell:" + NumText(keywordCell));
  SetOptionBits(ai, optionText);

  v.PixelLuma = 0;
  scan.countLimit = int(std::lround(ai_text::Val(cell.Translation11.view())));
  if (scan.countLimit < 1) scan.countLimit = kDefaultCountLimit;

  const bool calibrating = command == "imagescanfunctionscalibrate";
  int passes = 1;
  if (calibrating && f1 > 4) {
    // This runs before the check for a negative threshold, so a calibration with f1 above 4
    // replaces such a value instead of being refused. The default 32 allows 32 / 2 - 2 = 14
    // passes, and 254 allows 125.
    if (cell.Translation3 < 31 || cell.Translation3 > 254) cell.Translation3 = kCalibrationThreshold;
    passes = std::max(cell.Translation3 / 2 - 2, 1);
  }
  // The pixel functions cannot work with a negative threshold: the cell is refused before any
  // pixel is touched.
  if (cell.Translation3 < 0) {
    ai.shell.ScroleWords = "Image scan: cell" + NumText(keywordCell) + " has a threshold (f3) below 0; no scan";
    Scrole(ai);
    EndScanBusy(ai);
    return;
  }

  for (int pass = 1; pass <= passes; ++pass)
    if (!scan.Pass(f1)) break;

  // Reading the cell again brings back its stored fields, so the threshold as the passes left it
  // is carried across in saved. Only a calibration writes it to the store; an ordinary scan keeps
  // the stored one.
  const int saved = cell.Translation3;
  brain::ReadCell(ai, keywordCell);
  std::string columnCode, rowCode;
  scan.BandCodes(cell.Translation2, columnCode, rowCode);
  cell.InputCode = columnCode;
  if (calibrating) cell.Translation3 = saved;
  brain::WriteCell(ai, keywordCell);
  if (scan.setting) DXFlip(ai);

  WalkResult walk;
  // Function 18 skips the contour walk and hands the number of classified pixels to the lookup in
  // place of the walk's ratio.
  if (f1 == 18) {
    walk.endCode = kWalkNotRun;
    walk.ratio = scan.passCount;
  } else {
    // A copy, so that both tests see the same text whatever the first call does to the cell
    // buffer.
    const std::string f11 = cell.Translation11.str();
    if (ai_text::Contains(f11, "19")) CPGreyType(ai);
    if (ai_text::Contains(f11, "26")) CPGreyType(ai);
    walk = ContourWalk(ai, W, H, stepLimit);
  }

  // Class 3, threshold 40 and end code 2 give "isf3m40o2w" followed by the ratio. When no pixel
  // was classified, the function number f1 stands in for the class.
  const std::string code = "isf" + std::to_string(scan.lastClass != 0 ? scan.lastClass : f1) + "m" +
                           std::to_string(cell.Translation3) + "o" + std::to_string(walk.endCode) + "w" +
                           std::to_string(walk.ratio);
  ISFLookupColourScan(ai, code, walk.ratio, walk.steps);

  const LightDark ld = LightDarkOf(v.BrightCount, v.DarkCount);
  // Added after the lookup, to the text ScroleWords holds by then; the Scrole at the end shows
  // both as one line.
  ai.shell.ScroleWords += ld.text;
  // Both result cells are read before they are changed, because WriteCell stores the shared
  // buffer; without the read, fields of the previous cell would go into this one.
  brain::ReadCell(ai, kLightDarkCell);
  cell.InputCode = engine::ConvertToBinary09(ld.value);
  cell.Translation7 = NumText(scan.hitCount);
  brain::WriteCell(ai, kLightDarkCell);
  brain::ReadCell(ai, kImageBitCell);
  cell.InputCode = rowCode;
  brain::WriteCell(ai, kImageBitCell);
  Scrole(ai);
}

}  // namespace vision

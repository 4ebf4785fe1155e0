/*
 * Looks for brightness edges by comparing the grey level of a pixel with those of selected
 * neighbours to the right and below. CPGreyType turns the mask into 16 offsets and makes one pass
 * over the picture that fills the band counts and the two direction totals. The bands become a
 * string of nine 0s and 1s stored in the keyword cell, and the totals become a code and a number
 * for ISFLookupGreyType. Both cells pass through the same record buffer, so the order of the reads
 * matters.
 */
#include "vision/grey_type.h"

#include <array>
#include <cstdint>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "vision/contour_walk.h"
#include "vision/dx_window.h"
#include "vision/isf_code_table.h"

namespace vision {

namespace {

using ai_text::NumText;

constexpr std::int32_t kYellow = 0x00FFFF;
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kGreen = 0x00FF00;
constexpr std::uint8_t kGreyTypeClass = 19;
constexpr int kBands = 10;
constexpr int kBandWidth = 31;

// Neighbours 2 to 17: mask digit k switches on the pair (the pixel itself when off); digits 1 to 4
// are the horizontal pairs, 6 to 9 the vertical ones, digit 5 has none.
struct NeighbourPair {
  int digit;
  int dx1, dy1, dx2, dy2;
};
constexpr NeighbourPair kNeighbourPairs[] = {
    {1, 1, 0, 2, 0}, {2, 3, 0, 4, 0}, {3, 5, 0, 6, 0}, {4, 7, 0, 8, 0},
    {6, 0, 1, 0, 2}, {7, 0, 3, 0, 4}, {8, 0, 5, 0, 6}, {9, 0, 7, 0, 8},
};
// CPGreyType tells horizontal from vertical by position, so the horizontal pairs must stay first
// in the table: offsets 0 to 7 count as horizontal, 8 to 15 as vertical.
constexpr int kHorizontalPairs = 4;

int Luma(std::int32_t c) { return ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3; }

// Each channel of the neighbour raised by the amount, kept within 0..255.
std::int32_t Brightened(std::int32_t c, int amount) {
  std::int32_t out = 0;
  for (int shift : {0, 8, 16}) {
    int channel = ((c >> shift) & 0xFF) + amount;
    channel = channel > 255 ? 255 : channel < 0 ? 0 : channel;
    out |= channel << shift;
  }
  return out;
}

}  // namespace

std::string GreyTypeCode(int f1, int f3, int horizontal, int vertical) {
  // For f1 = 5, f3 = 20, 2500 horizontal and 300 vertical, 2500 is halved to 1250 and then 625,
  // giving isf5m20o300h625v.
  std::string code = "isf" + std::to_string(f1) + "m" + std::to_string(f3) + "o";
  while (horizontal > 999) horizontal /= 2;
  if (horizontal + vertical >= 1) code += std::to_string(vertical) + "h" + std::to_string(horizontal) + "v";
  return code;
}

void CPGreyType(Ai& ai) {
  ai.engine.NNEBusy = 1;
  const int W = ScanWidth(ai), H = ScanHeight(ai);
  const bool large = ai.vision.DXLarge == 1;
  const bool setting = ai.shell.RQWeights[5] == 1;
  auto& cell = ai.brain.NNExpandedFields;

  brain::ReadCell(ai, kGreyMaskCell);
  // Copied out now, because reading the keyword cell refills the same buffer.
  std::string mask = cell.InputCode.str();
  if (mask.size() != 9) mask = "111111111";
  brain::ReadCell(ai, ai.keywords.KeywordCellNumber);

  std::array<int, kBands + 1> bands{};
  const std::int64_t S = cell.Translation4;   // used unchanged: the lines around it are taken wide
  const int sensitivity = cell.Translation3;
  const int f2 = cell.Translation2;
  const bool brightenMarks = ai_text::Contains(cell.Translation11.view(), "26") || cell.Translation1 == 26;
  Notifications(ai, "GreyType...GTSen:" + NumText(sensitivity));

  // The neighbour offsets of this mask, horizontal ones first.
  std::array<std::array<int, 2>, 16> offsets{};
  for (std::size_t p = 0; p < std::size(kNeighbourPairs); ++p) {
    const NeighbourPair& pair = kNeighbourPairs[p];
    const bool on = mask[std::size_t(pair.digit - 1)] == '1';
    offsets[2 * p] = on ? std::array<int, 2>{pair.dx1, pair.dy1} : std::array<int, 2>{0, 0};
    offsets[2 * p + 1] = on ? std::array<int, 2>{pair.dx2, pair.dy2} : std::array<int, 2>{0, 0};
  }

  auto& image = ai.vision.ImageArray;
  int horizontal = 0, vertical = 0;
  for (int y = 1; y <= H - 5; ++y)
    for (int x = 1; x <= W - 5; ++x) {
      const int centre = Luma(image.At(y, x));
      for (std::size_t k = 0; k < offsets.size(); ++k) {
        const std::int32_t neighbour = image.At(y + offsets[k][1], x + offsets[k][0]);
        const int luma = Luma(neighbour);
        // Both limits are strict: with sensitivity 20 and a centre of 100, levels 81 to 119 pass
        // as equal, while 80 and 120 differ. An offset of (0, 0) compares the pixel with itself
        // and counts as different only when the sensitivity is 0 or less.
        if (centre - sensitivity < luma && luma < centre + sensitivity) continue;
        if (y > S) {
          // Columns 1 to 30 fall in band 0 and are not counted; band 1 covers 31 to 61.
          const int band = x / kBandWidth;
          if (band >= 1 && band <= kBands) ++bands[std::size_t(band)];
          DXLine(ai, x, S - 5, x, S + 5, kYellow);
        }
        if (k < 2 * kHorizontalPairs) ++horizontal;
        else ++vertical;
        if (setting) {
          // A pixel with several differing neighbours is drawn again for each, so the last one
          // sets its colour.
          DXWritePixel(ai, x, y, brightenMarks ? Brightened(neighbour, f2) : kGreen);
          ai.vision.PixelClassMap.Set(y, x, kGreyTypeClass);
        } else {
          ai.vision.PixelClassMap.Set(y, x, 0);
        }
      }
    }

  std::string bandCode;
  for (int k = 1; k <= 9; ++k) {
    if (bands[std::size_t(k)] > f2) {
      bandCode += '1';
      if (setting) {
        const int x = kBandWidth * k * (large ? 2 : 1);
        DXLine(ai, x, S - 10, x, S + 10, kRed);
      }
    } else {
      bandCode += '0';
    }
    Trace(ai, "ColourProcessor...CBBit:" + NumText(bands[std::size_t(k)]));
  }
  if (setting) DXFlip(ai);

  // The record is read afresh so that the write-back carries the cell's stored fields with a new
  // input code.
  brain::ReadCell(ai, ai.keywords.KeywordCellNumber);
  cell.InputCode = bandCode;
  brain::WriteCell(ai, ai.keywords.KeywordCellNumber);
  cell.InputCode = "";

  const std::string code = GreyTypeCode(cell.Translation1, cell.Translation3, horizontal, vertical);
  int total = horizontal;
  while (total > 999) total /= 2;
  ISFLookupGreyType(ai, code, total + vertical);
  Scrole(ai);
  Notifications(ai, "Finished");
  EndScanBusy(ai);
}

}  // namespace vision

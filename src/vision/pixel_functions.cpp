/*
 * Recolours one packed colour at a time: CPPixel splits it into channels, walks kPixelFunctions
 * and runs the rows whose switch in ScanOptions is 1. The rows share one PixelWork, in which the
 * input channels stay fixed while outputs and class are overwritten, so where two rows set the
 * same value the later one wins. Luminance is taken from the inputs before the first row numbered
 * above 4. What must outlast a pixel, such as its number, the change count and the earlier
 * luminances, lives in the vision registers.
 */
#include "vision/pixel_functions.h"

#include <array>
#include <cmath>

#include "core/text.h"

namespace vision {

// One pixel on its way through the functions: the input channels, the outputs so far, its
// luminance and the keyword cell's parameters.
struct PixelWork {
  VisionRegisters& v;
  const brain::BrainCell& cell;
  int side;
  // The input channels, which the functions test and do not alter; r, g, b below start as a copy
  // of them and become the result.
  int R, G, B;
  int r, g, b;
  // Stays 0 until CPPixel takes the luminance, so a function numbered 0 to 4 must not use it.
  int L = 0;
  int T;

  // A later mark replaces an earlier class code, but ScanLineHit, once set, stays 1 for the rest
  // of the pixel.
  void Mark(int code) {
    v.PixelClass = code;
    if (side == 1 || side == 4) v.ScanLineHit = 1;
  }
  void Set(int nr, int ng, int nb) { r = nr, g = ng, b = nb; }
};

namespace {

int Source(const std::string_view word, const PixelWork& p, int otherwise) {
  if (word == "red") return p.R;
  if (word == "green") return p.G;
  if (word == "blue") return p.B;
  if (word == "clear") return 0;
  return otherwise;
}

// A word that names no source keeps the default rotation: (10, 20, 30) becomes (30, 10, 20), and
// "green" in f7 alone makes it (20, 10, 20).
void ChannelRemap(PixelWork& p) {
  p.Set(p.B, p.R, p.G);
  p.r = Source(p.cell.Translation7.view(), p, p.r);
  p.g = Source(p.cell.Translation8.view(), p, p.g);
  p.b = Source(p.cell.Translation10.view(), p, p.b);
}

void Grey(PixelWork& p) {
  const int grey = (p.R + p.G + p.B) / 3;
  p.Set(grey, grey, grey);
}

void RedDominant(PixelWork& p) {
  if (p.R > p.G && p.R > p.B) p.Set(127, 0, 0), p.Mark(2);
}

void GreenDominant(PixelWork& p) {
  if (p.G > p.R && p.G > p.B)
    p.Set(0, 127, 0), p.Mark(3);
  else if (p.cell.Translation2 == 1)
    p.Set(127, 127, 127), p.Mark(35);
}

void BlueDominant(PixelWork& p) {
  if (p.B > p.R && p.B > p.G) p.Set(0, 0, 127), p.Mark(4);
}

// Classes 5 to 7 can apply to the same pixel. (180, 170, 10) has the mean 120; with T = 30 both
// red and green exceed 150, so with functions 5 and 6 on, the pixel ends green with class 6.
void RedAboveMean(PixelWork& p) {
  if (p.R > p.L + p.T) p.Set(255, 0, 0), p.Mark(5);
}
void GreenAboveMean(PixelWork& p) {
  if (p.G > p.L + p.T) p.Set(0, 255, 0), p.Mark(6);
}
void BlueAboveMean(PixelWork& p) {
  if (p.B > p.L + p.T) p.Set(0, 0, 255), p.Mark(7);
}

// T is never negative here, because CPPixel returns early otherwise, so the weak and the strong
// case exclude each other. With T = 20, (50, 90, 100) is weak and becomes (0, 90, 100), while
// (150, 90, 100) is strong and becomes (255, 90, 100).
void RedWeakOrStrong(PixelWork& p) {
  if (p.R + p.T < p.B && p.R + p.T < p.G) p.Set(0, p.G, p.B), p.Mark(8);
  if (p.B + p.T < p.R && p.G + p.T < p.R) p.Set(255, p.G, p.B), p.Mark(85);
}
void GreenWeakOrStrong(PixelWork& p) {
  if (p.G + p.T < p.B && p.G + p.T < p.R) p.Set(p.R, 0, p.B), p.Mark(9);
  if (p.B + p.T < p.G && p.R + p.T < p.G) p.Set(p.R, 255, p.B), p.Mark(95);
}
void BlueWeakOrStrong(PixelWork& p) {
  if (p.B + p.T < p.R && p.B + p.T < p.G) p.Set(p.R, p.G, 0), p.Mark(10);
  if (p.R + p.T < p.B && p.G + p.T < p.B) p.Set(p.R, p.G, 255), p.Mark(105);
}

// The luminance picks one direction for the whole pixel, and each channel is then held within
// 0..255. With T = 40 and the midpoint 127, (230, 150, 100) has luminance 160 and becomes (255,
// 190, 140).
void BrightenOrDarken(PixelWork& p) {
  int mid = int(std::lround(ai_text::Val(p.cell.Translation11.view())));
  if (mid < 1) mid = 127;
  const auto up = [&](int c) { return c + p.T >= 255 ? 255 : c + p.T; };
  const auto down = [&](int c) { return c - p.T < 0 ? 0 : c - p.T; };
  if (p.L > mid)
    p.Set(up(p.R), up(p.G), up(p.B));
  else
    p.Set(down(p.R), down(p.G), down(p.B));
}

// Integer division rounds down, so T = 50 turns 149 into 100. T = 0 leaves the pixel as it is,
// since it would divide by zero.
void Quantise(PixelWork& p) {
  if (p.T > 0) p.Set(p.R / p.T * p.T, p.G / p.T * p.T, p.B / p.T * p.T);
}

// The pixel number wraps round the memory, so a scan of several passes never leaves it.
std::uint8_t& PrevLumaOf(VisionRegisters& v) {
  // Pixel numbers start at 1 and so do the slots used: number 1 gives slot 1, kPrevLumaPixels the
  // last slot, and the next number slot 1 again. The remainder of a negative number is negative in
  // C++, hence the correction below.
  const int index = (v.PixelIndex - 1) % kPrevLumaPixels;
  return v.PrevLuma[std::size_t(index < 0 ? index + kPrevLumaPixels : index) + 1];
}

// ChangeCount is shared by the whole scan: a changed pixel raises it and an unchanged one lowers
// it, not below 0, so scattered changes cancel out and only a surplus above f2 gives class 13.
// With L = 100 and T = 10, a stored luminance of 90 to 110 counts as unchanged. Pixels too dark or
// too bright for the first test leave both the count and the stored luminance alone.
void ChangeAgainstPreviousPass(PixelWork& p) {
  if (!(p.L - p.T > 3 && p.L + p.T < 256)) return;
  std::uint8_t& previous = PrevLumaOf(p.v);
  if (p.L - p.T <= previous && previous <= p.L + p.T) {
    if (p.v.ChangeCount > 0) --p.v.ChangeCount;
  } else {
    ++p.v.ChangeCount;
    if (p.v.ChangeCount > p.cell.Translation2)
      p.Set(255, 100, 0), p.Mark(13);
    else if (p.v.ScanOptions[14] == 1)
      p.Set(255, 255, 0);
  }
  previous = std::uint8_t(p.L);
}

void LuminanceBands(PixelWork& p) {
  const int sum = p.R + p.G + p.B;
  if (sum <= 3) return;
  // Band k covers the luminances 9k - 8 to 9k (from its low end b = 9(k - 1), b < L < b + 10), so
  // a luminance lies in one band at most.
  const int luma = sum / 3;
  // Luminance 9 gives band 1 and 10 gives band 2, whose low end is 9, so the pixel becomes (246,
  // 10, 9). Luminances from 244 up give band 28 and are left out by the next test.
  const int k = (luma + 8) / 9;
  if (k < 1 || k > 27 || p.v.ImageOptionBits[std::size_t(k)] != 1) return;
  const int low = 9 * (k - 1);
  p.Set(255 - low, luma, low), p.Mark(18);
}

// The mark of the reference functions: 127 red and blue, then 255 on the pair of the largest
// input channel.
void ReferenceMark(PixelWork& p, int code) {
  // When no input channel is strictly the largest, green keeps its value so far. (200, 50, 50)
  // becomes (255, 255, 127).
  p.r = 127;
  p.b = 127;
  if (p.R > p.G && p.R > p.B) p.r = p.g = 255;
  else if (p.G > p.R && p.G > p.B) p.g = p.b = 255;
  else if (p.B > p.R && p.B > p.G) p.b = p.r = 255;
  p.Mark(code);
}

void ReferenceColourBox(PixelWork& p) {
  const auto& ref = p.v.RefColour;
  // The reference is the lower edge of the range, not its middle: with 100 and T = 20, values 100
  // to 120 match and 99 does not.
  const auto inBox = [&](int c, int rv) { return rv <= c && c <= rv + p.T; };
  if (inBox(p.R, ref[1]) && inBox(p.G, ref[2]) && inBox(p.B, ref[3])) ReferenceMark(p, 20);
}

void ReferenceLuminance(PixelWork& p) {
  const auto& ref = p.v.RefColour;
  for (int k = 1; k <= 3; ++k)
    if (ref[std::size_t(k)] <= p.L && p.L <= ref[std::size_t(k)] + p.T) {
      ReferenceMark(p, 21);
      return;
    }
}

void RaiseAboveReference(PixelWork& p) {
  const auto& ref = p.v.RefColour;
  const std::array<int, 3> in{p.R, p.G, p.B};
  std::array<int*, 3> out{&p.r, &p.g, &p.b};
  // The input channel decides whether to raise, but T is added to the output so far, so this
  // builds on earlier functions. The lowering function below works the same way.
  for (std::size_t k = 0; k < 3; ++k)
    if (in[k] > ref[k + 1] && ref[k + 1] < 256) *out[k] = in[k] + p.T >= 255 ? 255 : *out[k] + p.T;
}

void LowerBelowReference(PixelWork& p) {
  const auto& ref = p.v.RefColour;
  const std::array<int, 3> in{p.R, p.G, p.B};
  std::array<int*, 3> out{&p.r, &p.g, &p.b};
  for (std::size_t k = 0; k < 3; ++k)
    if (in[k] < ref[k + 1] && ref[k + 1] > 0) *out[k] = in[k] - p.T < 1 ? 0 : *out[k] - p.T;
}

// Compares the distances between channels rather than their values, so a lighter or darker shade
// of the reference can match. With reference (200, 100, 150) and T = 10, (180, 75, 125) matches:
// 125 + 50 and 75 + 100 are both 175, within 10 of 180, which gives class 24. The red-blue test is
// strict, so T = 0 matches nothing.
void ReferenceDifferences(PixelWork& p) {
  const int refR = p.v.RefColour[1], refG = p.v.RefColour[2], refB = p.v.RefColour[3];
  const int T = p.T;
  bool redBlue;
  if (refR >= refB) {
    const int d = refR - refB;
    redBlue = p.R > p.B && p.R - T < p.B + d && p.B + d < p.R + T;
  } else {
    const int d = refB - refR;
    redBlue = p.B > p.R && p.B - T < p.R + d && p.R + d < p.B + T;
  }
  if (!redBlue) return;
  if (refR >= refG) {
    const int d = refR - refG;
    if (p.R >= p.G && p.R - T <= p.G + d && p.G + d <= p.R + T) p.Set(127, 0, 127), p.Mark(24);
  } else {
    const int d = refG - refR;
    if (p.G >= p.R && p.G - T <= p.R + d && p.R + d <= p.G + T) {
      p.r = 0;
      if (p.B > p.G) p.g = 0, p.b = 127;
      else p.g = 127, p.b = 0;
      p.Mark(245);
    }
  }
}

// Functions 0 to 4 run before the pixel's luminance is taken, the rest after it.
constexpr int kLastBeforeLuminance = 4;

// Table order is running order. Rows numbered above 4 must stay behind the others, because the
// first of them triggers the luminance step.
constexpr PixelFunctionRow kPixelFunctions[] = {
    {0, "channel remap: (B, R, G), then f7/f8/f10 name each output's source", ChannelRemap},
    {1, "grey: the mean of the three channels", Grey},
    {2, "red dominant: (127, 0, 0), class 2", RedDominant},
    {3, "green dominant: (0, 127, 0), class 3; else with f2 = 1 grey 127, class 35", GreenDominant},
    {4, "blue dominant: (0, 0, 127), class 4", BlueDominant},
    {5, "red above the mean + T: (255, 0, 0), class 5", RedAboveMean},
    {6, "green above the mean + T: (0, 255, 0), class 6", GreenAboveMean},
    {7, "blue above the mean + T: (0, 0, 255), class 7", BlueAboveMean},
    {8, "red weak (class 8, red cleared) or strong (class 85, red 255)", RedWeakOrStrong},
    {9, "green weak (class 9, green cleared) or strong (class 95, green 255)", GreenWeakOrStrong},
    {10, "blue weak (class 10, blue cleared) or strong (class 105, blue 255)", BlueWeakOrStrong},
    {11, "brighten by T above the midpoint f11 (127 when below 1), else darken by T", BrightenOrDarken},
    {12, "quantise each channel to a multiple of T", Quantise},
    {13, "change against the last pass (13 and 14): changed pixels counted, class 13 past f2",
     ChangeAgainstPreviousPass},
    {18, "luminance bands 9k-8..9k of ImageOptionBits: (255 - b, L, b), class 18", LuminanceBands},
    {20, "every channel within ref..ref + T: the reference mark, class 20", ReferenceColourBox},
    {21, "luminance within ref..ref + T of a reference value: the reference mark, class 21",
     ReferenceLuminance},
    {22, "channels above the reference raised by T", RaiseAboveReference},
    {23, "channels below the reference lowered by T", LowerBelowReference},
    {24, "the reference's channel differences: class 24 or 245", ReferenceDifferences},
};

bool Switched(const VisionRegisters& v, int number) {
  if (number == 13) return v.ScanOptions[13] == 1 || v.ScanOptions[14] == 1;
  return v.ScanOptions[std::size_t(number)] == 1;
}

}  // namespace

std::span<const PixelFunctionRow> PixelFunctionTable() { return kPixelFunctions; }

std::int32_t CPPixel(Ai& ai, std::int32_t colour, int side) {
  auto& v = ai.vision;
  const auto& cell = ai.brain.NNExpandedFields;
  ++v.PixelIndex;
  v.ScanLineHit = 0;
  v.PixelClass = 0;
  const int high = colour / 256;
  // Undoes the packing: 6566400 gives high = 25650, so R = 0, B = 100 and G = 50. A negative
  // colour yields no positive channel and becomes black through the tests below.
  int R = colour - high * 256;
  int B = high / 256;
  int G = high - B * 256;
  if (R < 0) R = 0;
  if (G < 0) G = 0;
  if (B < 0) B = 0;
  if (cell.Translation3 < 0) return colour;

  PixelWork p{v, cell, side, R, G, B, R, G, B, 0, cell.Translation3};
  bool lumaTaken = false;
  const auto takeLuma = [&] {
    // The sum is raised to at least 3, so the luminance is never 0, even for black. It comes from
    // the input channels, whatever functions 0 to 4 have drawn.
    const int sum = R + G + B;
    p.L = (sum < 3 ? 3 : sum) / 3;
    v.PixelLuma = p.L;
    if (p.L > 127) ++v.BrightCount;
    else ++v.DarkCount;
    lumaTaken = true;
  };
  for (const PixelFunctionRow& row : kPixelFunctions) {
    if (!lumaTaken && row.number > kLastBeforeLuminance) takeLuma();
    if (Switched(v, row.number)) row.run(p);
  }
  if (!lumaTaken) takeLuma();
  return std::int32_t(std::uint32_t(p.r) | std::uint32_t(p.g) * 256u | std::uint32_t(p.b) * 65536u);
}

}  // namespace vision

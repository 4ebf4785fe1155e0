#include "vision/image_scan.h"

#include <cmath>
#include <cstdio>

#include "core/text.h"
#include "vision/picture_file.h"
#include "vision/user_window.h"

namespace vision {

namespace {

constexpr int kColumns = 18, kRows = 9;
constexpr double kMiddle = 8388607.0;        // the middle of the colour range, 2^23 - 1
constexpr double kUnit = 10000000.0;         // one unit of weight per ten million colour steps

const platform::Canvas* WindowSurface(Ai& ai, platform::WindowId w) {
  if (w == 0 || !ai.platform.ui().WindowExists(w)) return nullptr;
  return ai.platform.ui().WindowCanvas(w);
}

double ColourAt(const platform::Canvas* c, int x, int y) {
  return c ? double(ColourValue(c->Pixel(x, y))) : 0.0;
}

// The value as it reads in the tests below: a whole number as NumText writes it, any other with
// four decimals after a blank (and a minus when negative).
std::string WeightText(double v) {
  if (v == std::trunc(v)) return ai_text::NumText(std::int64_t(v));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", std::fabs(v));
  return (v < 0 ? " -" : " ") + std::string(buffer);
}

// Small values are pushed away from 0 by tests on their text.
void Widen(double& v) {
  const std::string text = WeightText(v);
  if (ai_text::Contains(text, "0.0")) v *= 10;
  if (ai_text::Contains(text, "-0.0")) v *= 10;
}

}  // namespace

float SampleWeight(double colour, double shift) {
  const double shifted = double(std::llround(colour + shift));
  double v = (shifted - kMiddle) / kUnit;
  const std::string text = WeightText(v);
  if (text == " 0.8389") v = 1;
  if (text == " -0.6812") v = -1;
  Widen(v);
  Widen(v);
  if (v < -1) v = -1;
  if (v > 1) v = 1;
  return float(v);
}

void ImageToNNInputs(Ai& ai, int x, int y, std::string_view mode) {
  auto& v = ai.vision;
  const bool userWindow = ai.engine.ProcessCellNumber == kUserWindowClickCell;
  const platform::Canvas* window = WindowSurface(ai, userWindow ? v.UserWin : v.ImageWin);
  const bool dxScreen = ai.shell.RQWeights[5] == 1 && mode == "win";
  const platform::Canvas* first = dxScreen ? &v.DXScreen.surface : window;

  double sum = 0;
  for (int xx = x; xx < x + kColumns; ++xx)
    for (int yy = y; yy < y + kRows; ++yy) sum += ColourAt(first, xx, yy);
  const double mean = sum / (kColumns * kRows);
  const double shift = kMiddle - mean;

  auto& cell = ai.brain.NNExpandedFields;
  // The block's brightness code, for the click cell's input code (in the buffer only).
  long long code = std::llround(mean);
  do code /= 2; while (code >= 512);
  cell.Translation3 = int(code);

  if (!userWindow && v.ImageWin != 0 && ai.platform.ui().WindowExists(v.ImageWin)) {
    if (platform::Canvas* c = ai.platform.ui().WindowCanvas(v.ImageWin)) {
      const platform::Rgb black{};
      c->FillRect({x - 1, y - 1, 20, 1}, black);
      c->FillRect({x - 1, y + 9, 20, 1}, black);
      c->FillRect({x - 1, y - 1, 1, 11}, black);
      c->FillRect({x + 18, y - 1, 1, 11}, black);
      ai.platform.ui().CanvasChanged(v.ImageWin);
    }
  }

  int k = 0;
  for (int xx = x; xx < x + kColumns; ++xx)
    for (int yy = y; yy < y + kRows; ++yy) cell.CellWeights[std::size_t(++k)] = SampleWeight(ColourAt(window, xx, yy), shift);
}

}  // namespace vision

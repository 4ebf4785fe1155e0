/*
 * Turns screen pixels into cell values and analog signals into coloured squares. ImagePlay makes
 * one step per call and keeps its position in cell 1625, so repeated calls walk over the picture.
 * ImageAnalog fills the whole picture in one call, scaling each reading by a range that
 * ImageAnalogReset sets and that then follows the signal. That range and the last slope-limited
 * value live in ai.devices and carry over from one call to the next.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "vision/dx_window.h"
#include "vision/image_sound.h"

namespace vision {

namespace {

using ai_text::NumText;

constexpr int kDefaultGrid = 20;

std::int32_t Rgb(int r, int g, int b) {
  // Clamping each channel keeps a value over 255 or below 0 from spilling into its neighbours.
  const auto c = [](int v) { return std::clamp(v, 0, 255); };
  return c(r) + 256 * c(g) + 65536 * c(b);
}

// A value kept within limit of the previous one (AnalogFactor), which it then becomes.
float SlopeLimited(Ai& ai, float v, int limit) {
  // One stored value serves all squares and also later calls, so the first square of a picture is
  // measured against the last of the one before.
  float& previous = ai.devices.AnalogFactor;
  if (v > previous && previous + float(limit) < 255.0f) v = previous + float(limit);
  if (v < previous && previous - float(limit) > 0.0f) v = previous - float(limit);
  previous = v;
  return v;
}

std::string Real(double v) { return ai_text::RealText(v, ai_text::kRealDecimals); }

int ClampedInt(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// A value rounded to a whole number within the range of a stored int32.
std::int64_t Whole(double v) {
  // Written as a negated comparison so that NaN also ends here; std::llround has no defined result
  // for NaN or for values too large for its type.
  if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(v < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return std::llround(v);
}

}  // namespace

void ImagePlay(Ai& ai) {
  auto& cell = ai.brain.NNExpandedFields;
  brain::ReadCell(ai, kImagePlayCell);
  const int width = cell.Translation3, height = cell.Translation4;
  // The width divides the position below, so 0 must be stopped here.
  if (width < 1) {
    ShowMsg(ai, "cell 1625 needs a width (f3) of 1 or more", "ImagePlay");
    return;
  }
  // The cell's numbers are stored data: the walk is worked out wide, so no value of them overflows.
  std::int64_t pos = Whole(ai_text::Val(cell.Translation11.view()));
  // At least 1, or the point would never move on.
  const std::int64_t step = std::max<std::int64_t>(Whole(ai_text::Val(cell.Translation9.view())), 1);
  cell.Translation9 = NumText(step);
  const std::int64_t row = pos / width;
  if (row != ai.vision.ImagePlayRow) pos -= step;   // a new row starts one step back
  ai.vision.ImagePlayRow = ClampedInt(row);
  // With width 100, step 5, position 215 and no change of row, the row is 2, the point lies at f1
  // + 15, f2 + 10, and 220 is stored for the next call.
  const int x = ClampedInt(std::int64_t(cell.Translation1) + (pos - width * row));
  const int y = ClampedInt(std::int64_t(cell.Translation2) + step * row);
  pos += step;
  if (pos > std::int64_t(width) * height) pos = 0;
  const std::int32_t c = DXReadPixel(ai, x, y);
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // Red and blue stay and green goes to full. The colour was read beforehand, so the cell receives
  // the values from before this mark.
  const std::int32_t mark = Rgb(r, 255, b);
  DXWritePixel(ai, x, y, mark);
  DXWritePixel(ai, ClampedInt(std::int64_t(x) + 1), y, mark);
  DXWritePixel(ai, ClampedInt(std::int64_t(x) + 1), ClampedInt(std::int64_t(y) + 1), mark);
  cell.Translation7 = NumText(r);
  cell.Translation8 = NumText(g);
  cell.Translation10 = NumText(b);
  cell.Translation11 = NumText(pos);
  // Saves the new position, without which the next call would read the old one and repeat this
  // point.
  brain::WriteCell(ai, kImagePlayCell);
  DXFlip(ai);
}

// Takes the maximum first. ImageAnalog moves both ends in steps of 0.1 from here, but only when
// its rate is not 0.
void ImageAnalogReset(Ai& ai, float max, float min) {
  ai.devices.AnalogMax = max;
  ai.devices.AnalogMin = min;
}

void ImageAnalog(Ai& ai, int input, int grid, int style, int rate, int limit) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  const bool board = sh.UseK8055 == 1;
  // The input is an index into the table of readings below, so it must be within 1..4; without the
  // board it is not used.
  if (board && (input < 1 || input > 4)) {
    sh.ScroleWords = "KEY: IA:    input" + NumText(input) + " is not 1 to 4";
    Scrole(ai);
    return;
  }
  if (grid < 1 || grid > 240) grid = kDefaultGrid;
  const int W = PictureWidth(ai), H = PictureHeight(ai);
  float factor = 1.0f;
  int redCells = 0, greenCells = 0, blueCells = 0, count = 0;
  int a1 = 0, a2 = 0;
  std::int64_t blueTotal = 0;
  for (int y = 1; y <= H; y += grid) {
    int rowBlue = 0;
    for (int x = 1; x <= W; x += grid) {
      float v;
      if (board) {
        a1 = ai.platform.k8055().ReadAnalogChannel(1);
        a2 = ai.platform.k8055().ReadAnalogChannel(2);
        // Readings of 200 and 100 give 255 for their sum after clamping and 100 for their
        // difference; a negative difference becomes 0.
        const int values[] = {0, a1, a2, a1 + a2, a1 - a2};
        v = float(std::clamp(values[input], 0, 255));
      } else {
        v = float(std::uniform_real_distribution<double>(0.0, 255.0)(ai.rng));
      }
      if (style == 2) v = SlopeLimited(ai, v, limit);
      if (rate != 0) {
        // With a rate of 10 every eleventh square narrows the range by 0.1 at both ends, while
        // values outside it widen it again, so the range follows the signal.
        if (++count > rate) {
          d.AnalogMax -= 0.1f;
          d.AnalogMin += 0.1f;
          count = 0;
        }
        if (v > d.AnalogMax) d.AnalogMax += 0.1f;
        if (v < d.AnalogMin) d.AnalogMin -= 0.1f;
      }
      // An empty or reversed range keeps the last factor, 1 at the start, which avoids dividing by
      // zero.
      if (d.AnalogMax - d.AnalogMin > 0.0f) factor = 255.0f / (d.AnalogMax - d.AnalogMin);
      v = factor * (v - float(std::lround(d.AnalogMin)));
      if (style == 3) v = SlopeLimited(ai, v, limit);
      std::int32_t colour;
      // Each third of the scale has its own channel, brightening from its lower end: 40 gives red
      // 120, 100 gives green 45 and 200 gives blue 90. Negative values end up black through the
      // clamp in Rgb.
      if (v <= 85.0f) {
        colour = Rgb(int(std::lround(v * 3.0f)), 0, 0);
        if (v != 0.0f) ++redCells;
      } else if (v < 170.0f) {
        colour = Rgb(0, int(std::lround(v - 85.0f)) * 3, 0);
        ++greenCells;
      } else {
        const int blue = int(std::lround(v - 170.0f)) * 3;
        colour = Rgb(0, 0, blue);
        ++blueCells;
        // Counts only squares with visible blue: 170.2 rounds to blue 0 and adds to blueCells but
        // not here.
        if (blue > 0) ++rowBlue;
      }
      // Stores one element per square, its top left corner; with a grid of 20 these are columns 1,
      // 21, 41 and so on.
      if (style == 4 || style == 5) ai.vision.ImageArray.Set(y, x, colour);
      if (style != 5) DXRectangle(ai, x, y, grid, grid, colour);
      ai.platform.loop().PumpPending();
    }
    blueTotal += rowBlue;
    if (style >= 1 && style <= 4) DXFlip(ai);
  }
  DXFlip(ai);
  const int rows = H / grid;
  // The mean number of blue squares per row as a whole number, shown as Fq; a grid taller than the
  // picture gives 0 rows.
  const int average = rows == 0 ? 0 : int(blueTotal / rows);
  auto& counters = sh.EventCount;
  counters[116] = int(std::lround(d.AnalogMin));
  counters[117] = int(std::lround(d.AnalogMax));
  counters[118] = int(std::lround(factor));
  counters[119] = average;
  counters[120] = redCells;
  counters[121] = greenCells;
  counters[122] = blueCells;
  // The two inputs shown are those of the last square, or 0 without the board.
  sh.ScroleWords = "KEY: IA:    In1&2:" + NumText(a1) + NumText(a2) + ", Min:" + Real(d.AnalogMin) + ", Max:" +
                   Real(d.AnalogMax) + ", Factor:" + Real(factor) + ", Fq:" + NumText(average);
  Scrole(ai);
}

}  // namespace vision

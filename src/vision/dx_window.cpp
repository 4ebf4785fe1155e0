/*
 * Keeps an off-screen canvas for the vision code to draw on and copies it to a window without a
 * caption on a flip. CreateDXWindow must run first, since DXOpenScreen refuses to make the canvas
 * without an existing window; from then on the drawing calls change the canvas and DXFlip brings
 * it to the window. Those calls go through Surface and do nothing once the screen is closed, so a
 * scan may carry on after the user shuts the window.
 */
#include "vision/dx_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "vision/picture_file.h"

namespace vision {

namespace {

platform::Canvas* Surface(Ai& ai) { return ai.vision.DXScreen.open ? &ai.vision.DXScreen.surface : nullptr; }

// The creation step of the window: its place and size from cell 947.
void SizeDXWindow(Ai& ai) {
  brain::ReadCell(ai, kDXWindowCell);
  const auto& cell = ai.brain.NNExpandedFields;
  ai.shell.ScreenLeft = cell.Translation1;
  ai.shell.ScreenTop = cell.Translation2;
  const bool large = cell.Translation3 == 1;
  ai.vision.DXLarge = large ? 1 : 0;
  if (ai.vision.DXWin != 0)
    ai.platform.ui().MoveWindow(ai.vision.DXWin,
                                {cell.Translation1, cell.Translation2, large ? 640 : 320, large ? 480 : 240});
}

// The grid of the copies: x = 1, 1 + step, ... up to w; within each x, y likewise up to h.
template <typename Visit>
void ForScanGrid(Ai& ai, Visit visit) {
  // The clamp keeps a step of 0 from looping forever. With step 10 on the small picture x takes 1,
  // 11, ... 311 and y takes 1, 11, ... 231, so 32 x 24 points are visited.
  const int step = std::clamp(ai.vision.DXScanStep, 1, 10);
  const int w = PictureWidth(ai), h = PictureHeight(ai);
  for (int x = 1; x <= w; x += step)
    for (int y = 1; y <= h; y += step) visit(x, y);
}

// Cuts the line to the part inside a screen of w x h pixels (Liang-Barsky); the ends move along
// the line to the nearest pixel. False when no part of it is inside. An end inside stays exact.
bool ClipLine(std::int64_t& x1, std::int64_t& y1, std::int64_t& x2, std::int64_t& y2, int w, int h) {
  // The line is taken as start + t * (dx, dy) with t from 0 to 1, and the edges narrow that range.
  // From (-10, 5) to (10, 5) the left edge gives t = -10 / -20 = 0.5, so the start becomes (0, 5)
  // and the end stays.
  const double dx = double(x2) - double(x1), dy = double(y2) - double(y1);
  double t0 = 0, t1 = 1;
  // Each edge as p * t <= q.
  const double edges[4][2] = {{-dx, double(x1)}, {dx, double(w - 1) - double(x1)},
                              {-dy, double(y1)}, {dy, double(h - 1) - double(y1)}};
  for (const auto& [p, q] : edges) {
    if (p == 0) {
      if (q < 0) return false;   // parallel to the edge and outside it
      continue;
    }
    const double t = q / p;
    if (p < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Rounding could land just past an edge, so the result is clamped to the last column or row.
  const auto at = [&](double t, std::int64_t from, double d, int last) {
    return std::clamp<std::int64_t>(std::llround(double(from) + t * d), 0, last);
  };
  // An end that was not cut is passed on without a trip through double. Both new ends are computed
  // from the old start, so the four values may be overwritten only after that.
  const std::int64_t ax = t0 > 0 ? at(t0, x1, dx, w - 1) : x1, ay = t0 > 0 ? at(t0, y1, dy, h - 1) : y1;
  const std::int64_t bx = t1 < 1 ? at(t1, x1, dx, w - 1) : x2, by = t1 < 1 ? at(t1, y1, dy, h - 1) : y2;
  x1 = ax, y1 = ay, x2 = bx, y2 = by;
  return true;
}

}  // namespace

int PictureWidth(const Ai& ai) { return ai.vision.DXLarge == 1 ? 640 : 320; }
int PictureHeight(const Ai& ai) { return ai.vision.DXLarge == 1 ? 480 : 240; }

int DXOpenScreen(Ai& ai, int width, int height) {
  if (ai.vision.DXWin == 0 || !ai.platform.ui().WindowExists(ai.vision.DXWin) || width < 1 || height < 1) return -1;
  ai.vision.DXScreen.surface.Resize(width, height);
  ai.vision.DXScreen.open = true;
  // -1 means no flip yet, so the first flip sets a time but no frame rate.
  ai.vision.DXScreen.lastFlipMs = -1;
  ai.vision.DXScreen.linePoints = 0;
  return 0;
}

void DXCloseScreen(Ai& ai) {
  ai.vision.DXScreen.open = false;
  ai.vision.DXScreen.surface = platform::Canvas();
}

bool DXScreenOpen(const Ai& ai) { return ai.vision.DXScreen.open; }

void DXDrawPicture(Ai& ai, const platform::Canvas& picture, int x, int y, int width, int height) {
  if (platform::Canvas* s = Surface(ai)) DrawScaled(*s, picture, x, y, width, height);
}

std::int32_t DXReadPixel(const Ai& ai, int x, int y) {
  const auto& screen = ai.vision.DXScreen;
  if (!screen.open || x < 0 || y < 0 || x >= screen.surface.width() || y >= screen.surface.height()) return 0;
  return ColourValue(screen.surface.Pixel(x, y));
}

void DXWritePixel(Ai& ai, int x, int y, std::int32_t colour) {
  if (platform::Canvas* s = Surface(ai)) s->SetPixel(x, y, RgbOf(colour));
}

void DXLine(Ai& ai, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int32_t colour) {
  platform::Canvas* s = Surface(ai);
  if (!s || !ClipLine(x1, y1, x2, y2, s->width(), s->height())) return;
  // Both end points drawn.
  const std::int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = -(y2 > y1 ? y2 - y1 : y1 - y2);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // err weighs the progress in x against that in y; e2 is taken before either step, so both may
  // happen in one pass as a diagonal. From (0, 0) to (2, 1) the loop plots (0, 0), (1, 1) and (2,
  // 1).
  std::int64_t err = dx + dy;
  const platform::Rgb c = RgbOf(colour);
  std::int64_t& walked = ai.vision.DXScreen.linePoints;
  for (;;) {
    ++walked;
    s->SetPixel(int(x1), int(y1), c);
    if (x1 == x2 && y1 == y2) break;
    const std::int64_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

void DXRectangle(Ai& ai, int x, int y, int width, int height, std::int32_t colour) {
  platform::Canvas* s = Surface(ai);
  if (!s || width < 1 || height < 1) return;
  s->FillRect({x, y, width, height}, RgbOf(colour));
}

int DXFlip(Ai& ai) {
  auto& screen = ai.vision.DXScreen;
  auto& ui = ai.platform.ui();
  if (!screen.open || ai.vision.DXWin == 0 || !ui.WindowExists(ai.vision.DXWin)) return -1;
  const std::int64_t now = ai.platform.clock().TickMs();
  if (screen.lastFlipMs >= 0) {
    const std::int64_t gap = now - screen.lastFlipMs;
    // Two flips within the same millisecond keep the old rate, which avoids a division by zero; a
    // gap of 40 ms gives 25.
    screen.framesPerSecond = gap > 0 ? int(1000 / gap) : screen.framesPerSecond;
  }
  screen.lastFlipMs = now;
  if (platform::Canvas* canvas = ui.WindowCanvas(ai.vision.DXWin)) {
    canvas->Blit(screen.surface, 0, 0);   // clipped to the window
    ui.CanvasChanged(ai.vision.DXWin);
  }
  return 0;
}

int DXFramesPerSecond(const Ai& ai) { return ai.vision.DXScreen.framesPerSecond; }

void CreateDXWindow(Ai& ai) {
  auto& array = ai.vision.ImageArray;
  for (int y = 1; y <= 480; ++y)
    for (int x = 1; x <= 640; ++x) array.Set(y, x, 0);
  brain::ReadCell(ai, kDXWindowCell);
  const auto& cell = ai.brain.NNExpandedFields;
  ai.vision.DXScanStep = cell.Translation4 > 0 && cell.Translation4 < 11 ? cell.Translation4 : 1;
  ai.vision.DXLarge = cell.Translation3 == 1 ? 1 : 0;
  // Picture coordinates start at 1 and canvas coordinates at 0, so the large canvas of 641 x 481
  // has a place for column 640 and row 480. SizeDXWindow then sets the window itself to 640 x 480.
  const int w = ai.vision.DXLarge == 1 ? 641 : 320, h = ai.vision.DXLarge == 1 ? 481 : 240;
  // An earlier window is closed first, since DXWin holds a single handle and would lose it.
  CloseDXWindow(ai);
  platform::WindowSpec spec;
  spec.title = ai.shell.AiName + " - " + "DX Window";
  spec.place = {cell.Translation1, cell.Translation2, w, h};
  spec.owner = ai.vision.UserWin;
  spec.style = 0;   // no caption
  // The handler keeps a reference to ai, so ai must outlive the window.
  ai.vision.DXWin = ai.platform.ui().OpenWindow(spec, [&ai](const platform::Event& e) { DXWindowHandler(ai, e); });
  SizeDXWindow(ai);
  if (DXOpenScreen(ai, w, h) < 0) {
    ShowMsg(ai, "Can't create DirectX window", "Error");
    CloseDXWindow(ai);
  }
}

void CloseDXWindow(Ai& ai) {
  DXCloseScreen(ai);
  if (ai.vision.DXWin != 0 && ai.platform.ui().WindowExists(ai.vision.DXWin))
    ai.platform.ui().CloseWindow(ai.vision.DXWin);
  // With DXWin at 0 a repeated close, or a flip, finds no window to act on.
  ai.vision.DXWin = 0;
}

void DXWindowHandler(Ai& ai, const platform::Event& e) {
  const bool closing = e.kind == platform::EventKind::Close || (e.kind == platform::EventKind::Menu && e.control == 1);
  if (!closing) return;
  CloseDXWindow(ai);
  ai.shell.RQWeights[5] = 0;   // "Direct X window" off until the settings are loaded or saved again
}

void DXScanToImageArray(Ai& ai) {
  if (ai.shell.RQWeights[5] != 1) return;
  // The array is indexed row first. Cells between the grid points keep their earlier values when
  // the step is above 1.
  ForScanGrid(ai, [&](int x, int y) { ai.vision.ImageArray.Set(y, x, DXReadPixel(ai, x, y)); });
  ai.shell.MiscInt = DXFlip(ai);
}

void DXDrawImageArray(Ai& ai) {
  if (ai.shell.RQWeights[5] != 1) return;
  ForScanGrid(ai, [&](int x, int y) { DXWritePixel(ai, x, y, ai.vision.ImageArray.At(y, x)); });
  ai.shell.MiscInt = DXFlip(ai);
}

void ImageStepCommand(Ai& ai) {
  const int f4 = ai.brain.NNExpandedFields.Translation4;
  if (f4 >= 1 && f4 <= 10) ai.vision.DXScanStep = f4;
}

void ImageShowCommand(Ai& ai) { DXDrawImageArray(ai); }

}  // namespace vision

/*
 * Follows the outline of a shape in PixelClassMap and measures the box it reaches. ContourWalk
 * searches row by row from the top for a classified pixel whose right neighbour is classified too,
 * places the Walker there and calls Round until an end code is set. The Walker keeps its position
 * and state between rounds, so the state left by one round decides which neighbours the next one
 * tries first. RatioNumber then reduces the box to a number that does not tell which side was the
 * longer.
 */
#include "vision/contour_walk.h"

#include <algorithm>
#include <cmath>

#include "vision/dx_window.h"

namespace vision {

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kMagenta = 0xFF00FF;

struct Walker {
  Ai& ai;
  int width, height;
  int x = 0, y = 0;
  int state = 1;

  bool Classified(int px, int py) const {
    if (px < 1 || px > width || py < 1 || py > height) return false;
    return ai.vision.PixelClassMap.At(py, px) != 0;
  }
  bool Set(int dx, int dy) const { return Classified(x + dx, y + dy); }
  void Plot() { DXWritePixel(ai, x, y, kWhite); }
  void Move(int dx, int dy) {
    x += dx;
    y += dy;
    Plot();
  }

  // One round: the state blocks in order, each run when the state equals its number by then, so a
  // pass to a higher state runs that block at once and a pass to a lower one waits a round.
  // Returns false at a dead end.
  bool Round() {
    if (state == 1) {
      if (Set(1, 0)) Move(1, 0);
      else state = 2;
    }
    // With nothing at the lower right, below or at the lower left, this block steps down onto an
    // empty pixel without plotting it, so that state 3 can look left along that lower row.
    if (state == 2) {
      if (Set(1, 1)) Move(1, 1), state = 1;
      else if (Set(0, 1)) Move(0, 1);
      else if (Set(-1, 1)) Move(-1, 1);
      else y += 1, state = 3;
    }
    if (state == 3) {
      if (Set(-1, 1)) Move(-1, 1), state = 2;
      else if (Set(-1, 0)) Move(-1, 0);
      else state = 4;
    }
    if (state == 4) {
      if (Set(-1, 0)) Move(-1, 0), state = 3;
      else if (Set(-1, -1)) Move(-1, -1);
      else if (Set(0, -1)) Move(0, -1);
      else if (Set(1, -1)) Move(1, -1);
      else if (Set(1, 0)) state = 5;
    }
    if (state == 5) {
      if (Set(1, -1) || Set(0, -1) || Set(-1, -1)) y -= 1, state = 4;
      else if (Set(1, 0)) Move(1, 0);
      else if (Set(1, 1)) x += 1, Plot();
      else return false;
    }
    return true;
  }
};

}  // namespace

int ScanWidth(const Ai& ai) { return PictureWidth(ai) - 1; }
int ScanHeight(const Ai& ai) { return PictureHeight(ai) - 1; }

void EndScanBusy(Ai& ai) { ai.engine.NNEBusy = ai.engine.ActivationDepth > 0 ? 1 : 0; }

int RatioNumber(int width, int height) {
  if (width == 0 || height == 0) return 0;
  const float larger = float(std::max(width, height)), smaller = float(std::min(width, height));
  // A box of 40 x 30 and one of 30 x 40 both give 13333.
  const float r = (larger / smaller) * 10000.0f;
  return r < 0.0f ? 0 : int(std::lrint(r));   // to nearest, ties to even, as every rounding of the Ai
}

WalkResult ContourWalk(Ai& ai, int width, int height, int stepLimit) {
  Walker w{ai, width, height};
  bool found = false;
  for (int y = 1; y <= height && !found; ++y)
    for (int x = 1; x <= width && !found; ++x)
      if (w.Classified(x, y) && w.Classified(x + 1, y)) w.x = x, w.y = y, found = true;
  if (found) w.Plot();

  WalkResult r;
  // Without a start the walk sets out from (0, 0); if pixel (1, 1) is empty, the first round ends
  // at column 0 with kWalkSideEdge and a ratio of 0.
  const int startX = w.x, startY = w.y;
  r.minX = startX, r.minY = startY;
  while (r.endCode == 0) {
    // Later tests overwrite earlier ones: a dead end on the start pixel is reported as back at
    // start, and reaching an edge outranks both.
    if (!w.Round()) r.endCode = kWalkDeadEnd;
    if (w.x == startX && w.y == startY) r.endCode = kWalkBackAtStart;
    if (w.x >= width || w.x < 1) r.endCode = kWalkSideEdge;
    if (w.y >= height || w.y < 1) r.endCode = kWalkTopOrBottomEdge;
    if (++r.steps > stepLimit) r.endCode = kWalkTooLong;
    r.minX = std::min(r.minX, w.x);
    r.minY = std::min(r.minY, w.y);
    r.maxX = std::max(r.maxX, w.x);
    r.maxY = std::max(r.maxY, w.y);
  }
  const int boxWidth = r.maxX - r.minX, boxHeight = r.maxY - r.minY;
  DXRectangle(ai, r.minX, r.minY, boxWidth, boxHeight, kMagenta);
  if (ai.shell.RQWeights[5] == 1) DXFlip(ai);
  r.ratio = RatioNumber(boxWidth, boxHeight);
  return r;
}

}  // namespace vision

// The contour walk of the colour scan: finds the first outline in PixelClassMap, follows it with a
// five-state rule, and reduces the box it covers to a ratio number.
#pragma once

#include "core/ai.h"

namespace vision {

// How a walk ended.
enum WalkEnd : int {
  kWalkDeadEnd = 1,
  kWalkBackAtStart = 2,
  kWalkSideEdge = 3,
  kWalkTopOrBottomEdge = 4,
  kWalkTooLong = 5,
  kWalkNotRun = 6,
};

struct WalkResult {
  int endCode = 0;
  int steps = 0;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;   // the box the walk covered
  int ratio = 0;                                // R: 0, or the box's side ratio x 10000
};

// Walks the scan area of columns 1..width and rows 1..height of PixelClassMap (positions outside
// read as empty), ending after at most stepLimit + 1 rounds. Draws the path in white and the box
// in magenta on the DirectX screen (nothing when it is closed).
WalkResult ContourWalk(Ai& ai, int width, int height, int stepLimit);

// R of a box: the longer side over the shorter x 10000, rounded in single precision; 0 when a side
// is 0 or the result is negative.
int RatioNumber(int width, int height);

// The scan area of the image scans: columns 1..ScanWidth, rows 1..ScanHeight (319 x 239, or
// 639 x 479 on the large picture).
int ScanWidth(const Ai& ai);
int ScanHeight(const Ai& ai);

// The image scans' end of work: NNEBusy drops to 0 unless an activation that reached the scan is
// still running.
void EndScanBusy(Ai& ai);

}  // namespace vision

#include "platform/window_place.h"

#include <algorithm>

namespace platform {

namespace {

// The start of a span of the given length, moved into [areaStart, areaStart + areaLength) as
// little as possible; its start wins where it cannot fit.
int Fit(int start, int length, int areaStart, int areaLength) {
  start = std::min(start, areaStart + areaLength - length);
  return std::max(start, areaStart);
}

}  // namespace

Rect KeepInside(const Rect& window, const Rect& area) {
  if (area.width <= 0 || area.height <= 0) return window;   // no screen known: as asked
  Rect r = window;
  r.left = Fit(window.left, window.width, area.left, area.width);
  r.top = Fit(window.top, window.height, area.top, area.height);
  return r;
}

}  // namespace platform

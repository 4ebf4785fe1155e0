// Where a window may stand: wholly inside the screen's work area (the screen without its panels
// and trays), so that every edge, button and the title bar can be reached.
#pragma once

#include "platform/ui.h"

namespace platform {

// The place nearest to the one asked for at which the window (its outer frame, at the size given)
// lies inside the area. A window larger than the area keeps its top left corner in the area, so
// that its title bar can be reached. The size is never changed.
Rect KeepInside(const Rect& window, const Rect& area);

}  // namespace platform

// Registers of the vision area and the user window.
#pragma once

#include "platform/ui.h"

namespace vision {

struct VisionRegisters {
  platform::WindowId UserWin = 0;   // the user window built from cells; 0 while it does not exist
};

}  // namespace vision

// Registers of the vision area and the user window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace vision {

struct VisionRegisters {
  platform::WindowId UserWin = 0;   // the user window built from cells; 0 while it does not exist
  int VisionScan = 1;
  std::uint8_t FaceOn = 0;          // 1 = the talking face speaks each reply
  std::array<int, 4> RefColour{};   // [1..3]: the numbers of the last colour text parsed
  platform::WindowId ImageWin = 0;   // the image window; 0 while it does not exist
  platform::WindowId DXWin = 0;      // the drawing window of the image array; 0 while closed
  std::array<int, 10> BrowserCells{};   // element i: the cell of embedded browser i (1..9)
  int ICSMarker = 0;
  int DXScanStep = 0;
  std::vector<std::string> ISFCodes = std::vector<std::string>(10000);
  std::vector<int> ISFMatchCounts = std::vector<int>(10000);
  int ISFCount = 0;
};

}  // namespace vision

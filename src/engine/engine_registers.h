// Registers of the engine area.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui.h"

namespace engine {

struct EngineRegisters {
  std::uint8_t NNEBusy = 0;        // 1 while a cell activation runs
  int ProcessCellNumber = 0;
  std::string NNCodeInInput;       // the nine-digit network code found in the input
  std::string NNUseThisCode;
  std::string NNTrainingFileName;
  std::uint8_t NNWorkMatrixFlag = 0;
  std::string AllNNEOutputs;
  std::string TagOnceList;
  int ToPrintTargetCell = 0;
  platform::WindowId NNWin = 0;   // the network window; 0 while it does not exist
};

}  // namespace engine

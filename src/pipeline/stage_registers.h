// Registers of the stage order of the input processing.
#pragma once

#include <cstdint>
#include <string>

namespace pipeline {

struct StageRegisters {
  // The pending "if8or9do10or11" test, armed by the keyword command of that name.
  int EI2Cell = 0;
  std::string EI2Text1, EI2Text2;
  std::string PreviousWSBText;   // the WSB text last put out; a repeat gets half the quality
  // 1 while the input being processed came from outside the Ai: a peer, another program, a web
  // page or a file. The receivers that deliver such input set it; it lasts for one input. The
  // cell functions that swap, rename or link cells refuse such input.
  std::uint8_t InputFromOutside = 0;
};

}  // namespace pipeline

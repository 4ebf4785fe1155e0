// The main timer's period and hold, the put-in slots and the Reply Quality weights.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shell {

struct MainTimerRegisters {
  int TimerLength = 3000;     // milliseconds of the main tick
  int MainTimerStopped = 0;   // 1 while a keyword command or a FastScript holds timer 1 stopped
  std::string PutInText;      // the next text Timer1 takes as input
  std::string PutInText2;     // waits behind PutInText
  std::array<std::uint8_t, 40> RQWeights{};   // element k from settings record 90 + k; 11..38 the weights
};

}  // namespace shell

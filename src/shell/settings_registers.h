// Settings registers: the values of data/AiSettings.dat that the running system reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shell {

struct SettingsRegisters {
  int InputBoxFocus = 0;             // record 2
  std::uint8_t CheckBox6 = 0;        // record 6 "Small display"
  std::uint8_t NoOutput = 0;         // record 10 "No output"
  std::uint8_t Firewall = 0;         // record 12 "Firewall"
  std::uint8_t CreateHtmlOn = 0;     // record 16 "Create HTML 831"
  std::uint8_t AutoAiSetting = 0;    // record 17 "Auto Ai"
  std::uint8_t OutputToClipboard = 0;// record 27 "Output to clipboard"
  std::string TimerLoopText;         // record 31
  // Element k is record 209 + k, k = 1..16.
  std::array<std::uint8_t, 17> Switches{};
};

}  // namespace shell

// The settings registers: what data/AiSettings.dat holds, as the running Ai reads it. Byte settings
// take the low byte of their record's value.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui.h"

namespace shell {

inline constexpr int kRQWeightCount = 28;       // weights 1..28 are RQWeights 11..38
inline constexpr int kRQWeightsSize = 39;       // RQWeights 1..38 (records 91..128; the main timer's registers hold them)
inline constexpr int kSwitchesSize = 17;        // Switches 1..16 (records 210..225)

struct SettingsRegisters {
  int InputBoxFocus = 0;                // record 2: give the input box the focus after every tick
  std::uint8_t CheckBox6 = 0;           // 6  "Small display"
  std::uint8_t CloseToTray = 0;         // 8  "Send to tray"
  std::uint8_t NoOutput = 0;            // 10 "No output"
  std::uint8_t Firewall = 0;            // 12 "Firewall"
  std::uint8_t AutoInputOff = 0;        // 13 "Auto input OFF"
  std::uint8_t SetInputFocusOn = 0;     // 15 "Set input focus"
  std::uint8_t CreateHtmlOn = 0;        // 16 "Create HTML 831"
  std::uint8_t AutoAiSetting = 0;       // 17 "Auto Ai"
  std::uint8_t UDPOn = 0;               // 18 "Enable UDP"
  std::uint8_t UDPSendOn = 0;           // 19 "TX"
  std::uint8_t UDPReceiveOn = 0;        // 20 "RX"
  std::uint8_t SCLearning = 0;          // 21 "SC learning"
  std::uint8_t LogOn = 0;               // 22 "Log activity"
  std::uint8_t LogScroll = 0;           // 23 "Log scroll"
  std::uint8_t StatsSetting = 0;        // 24 "Stats"
  std::uint8_t ImageWindowOn = 0;       // 25 "Image window"
  std::uint8_t ShowBrainAtStart = 0;    // 26 "Brain Database"
  std::uint8_t OutputToClipboard = 0;   // 27 "Output to clipboard"
  std::uint8_t UseDMX = 0;              // 29 "USB to DMX K8062"
  std::uint8_t UseMessageBoxes = 0;     // 90 "Messagebox"

  std::string TimerLoopText;            // 31
  std::string UDPRXPassword;            // 33 (a secret: never shown, logged or traced)
  std::string TimerLengthText = "3000"; // 34
  std::string STMLengthText;            // 35
  std::string WinLeftText;              // 38 (-4: no stored position)
  std::string WinTopText;               // 39
  std::string UDPTXPassword;            // 40 (a secret: never shown, logged or traced)
  std::string UDPTXIP;                  // 41
  std::string UDPPortText;              // 42
  std::string UDPLocalIP;               // 43
  std::string TrackText;                // 46
  std::string MaxNNGenerations;         // 47

  std::uint8_t ImageWindowShown = 1;    // the image window is shown

  std::array<std::uint8_t, kSwitchesSize> Switches{};   // 1..16

  platform::WindowId SettingsDialog = 0;   // the settings dialog, built hidden at start
  int SettingsOpen = 0;                 // 1 while the settings dialog is shown
};

}  // namespace shell

// Registers of the devices area.
#pragma once

#include <cstdint>
#include <string>

namespace devices {

struct DevicesRegisters {
  // The UDP link and the window-message channel.
  std::string DirectInput;     // input that bypasses the input box (UDP receive, cell tags)
  std::string UDPOut;          // text waiting to be sent to a peer
  std::string UDPInputOut;
  std::string WinMsgInput;
  std::string QTFQuery;        // word waiting to be sent as a Translation File query
  std::uint8_t UDPSendForce = 0;
  // Sound and media.
  std::uint8_t R2D2On = 0;     // play the event cells as beeps after each input
  std::uint8_t SongCommand = 0;
  std::uint8_t PlayState = 0;
  std::string SongName;
  int UDPState = 0;          // -1: the UDP link is set up again at the next tick
  int UDPErrorSkip = 0;      // 1 once the link has been closed because UDP is off
  int AnalogBar1 = 0, AnalogBar2 = 0;   // bar lengths of the K8055 analog display
  // Board outputs driven by cells.
  int DOutNNEOn = 0;   // cell 1504 drives the board's digital outputs
  int AOutNNEOn = 0;   // cells 1603 and 1604 drive the board's analog outputs
};

}  // namespace devices

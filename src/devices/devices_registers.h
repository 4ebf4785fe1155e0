// Registers of the devices area.
#pragma once

#include <cstdint>
#include <string>

#include "devices/link_registers.h"

namespace devices {

struct DevicesRegisters : LinkRegisters {
  // The UDP link and the window-message channel.
  std::string DirectInput;     // input that bypasses the input box (UDP receive, cell tags)
  std::string UDPOut;          // text waiting to be sent to a peer
  std::string UDPInputOut;
  std::string WinMsgInput;
  std::string QTFQuery;        // word waiting to be sent as a Translation File query
  std::uint8_t UDPSendForce = 0;
  // Sound and media.
  std::uint8_t R2D2On = 0;     // play the event cells as beeps after each input
  std::uint8_t SpeakSyncSetting = 0;   // 1 while a text file is fed in: said lines are spoken in turn
  std::uint8_t SongCommand = 0;
  std::uint8_t PlayState = 0;
  std::string SongName;
  int UDPState = 0;          // -1: the UDP link is set up again at the next tick
  int UDPErrorSkip = 0;      // 1 once the link has been closed because UDP is off
  int AnalogBar1 = 0, AnalogBar2 = 0;   // bar lengths of the K8055 analog display
  // Board outputs driven by cells.
  int DOutNNEOn = 0;   // cell 1504 drives the board's digital outputs
  int AOutNNEOn = 0;   // cells 1603 and 1604 drive the board's analog outputs
  std::uint8_t StopSongAtNext = 0;
  int SongPosition = 0;          // length of the current track in ms
  std::uint8_t SongPaused = 0;   // 1 while the player is paused
  std::uint8_t SongPlaying = 0;  // 1 while a track plays (its end is watched elsewhere)
  std::string SongPositionText;
  std::string SongLength;
  std::string MCICommand;
  std::string PlayListPath;
  std::string UDPStatusText;
  int SendCell = 0;
  int UDPFirstSend = 0;
  std::string UDPDestIP;
  int UDPPort = 0;
  float AnalogFactor = 0, AnalogMax = 0, AnalogMin = 0;   // K8055 analog inputs
};

}  // namespace devices

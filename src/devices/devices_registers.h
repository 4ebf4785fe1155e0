// Registers of the devices area.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/link_registers.h"

namespace devices {

class SoundWorker;

struct DevicesRegisters : LinkRegisters {
  // The UDP link and the window-message channel.
  std::string DirectInput;     // input that bypasses the input box (UDP receive, cell tags)
  // Whether DirectInput came from outside the Ai (a peer, another program): the input it becomes
  // gets the InputFromOutside mark. Set wherever DirectInput is.
  bool DirectInputFromOutside = false;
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
  // K8055 analog inputs: latest readings, maxima, the values kept from the previous tick and the
  // running ten-sample averages.
  int AnalogA1 = 0, AnalogA2 = 0;
  int AnalogA1Max = 0, AnalogA2Max = 0;
  int AnalogA1Prev = 10, AnalogA2Prev = 10;
  int AnalogA1Sum = 0, AnalogA2Sum = 0;
  int AnalogA1Average = 0, AnalogA2Average = 0;
  int AnalogSampleCount = 0;
  // MIDI input.
  int MidiStartCell = 1630;     // cell of note 0
  int MidiStatus = 0, MidiNote = 0, MidiVelocity = 0;   // bytes of the last message
  int MidiDropped = 0;          // messages lost to a full queue, as last reported
  // Play lists.
  std::uint8_t AlreadyPlaying = 0;
  std::uint8_t PlaylistTrackFound = 0;
  std::string StopSongInput;    // put in as input when "stopsongatnext" stops the player
  // Beeps and speech.
  int BeepCellPos = 1000;       // where the next BeepAudio scan starts
  std::string SpeakText;        // the text being spoken; empty when no speech runs
  int SpeakSerial = 0;          // utterances started; only the last one's end empties SpeakText
  std::shared_ptr<SoundWorker> Sounds;   // the speech and sound thread, made on first use
};

}  // namespace devices

// Registers of the running Ai: start-up and shutdown, the main window handler and its timers, the
// background tick and alarms, input entry and the status lights.
#pragma once

#include <array>
#include <string>

#include "platform/ui.h"

namespace shell {

// Looks of one status light of the small display.
enum class LedLook { Dark, Lit, RedBorderLit };

struct RunRegisters {
  // Start-up and shutdown.
  int AutoExecState = 0;          // 0 until the AutoExec step, then 2
  int DMXChannels = 0;            // 88 once the DMX interface is started
  std::string ComputerName;       // lower case
  std::string UserName = "unknown user";
  std::string UnknownHostText;
  std::string ProgramPath;        // the running program, started again by a restart
  platform::WindowId StartUpWin = 0;   // the start-up window with its progress bar
  platform::PictureId BackgroundImage = 0;
  int EndAsked = 0;               // 1 once the Ai is to end when idle: the links take in nothing new

  // Main window handler and timers.
  int EditPause = 0;              // 1 after the user touched the output line
  std::string Timer5Text;         // a cell number or an input text waiting for timer 5
  int Timer5Countdown = 0;        // ms left before the main tick forces the timer-5 action
  std::string Timer11Cell;
  int USBStopDInF10ms = 0;        // 1 pauses reading the K8055 digital inputs until timer 7 fires
  int BrainDialogShown = 0;
  std::string incoming_message;   // the text arriving over the character channel
  std::string IncomingMessage2;   // the previous complete text not yet taken
  std::string LastInputTime, PreviousInputTime;   // hh:mm:ss of the last two main ticks
  int WSBStop = 0;                // 1 tells the Wheat Stone Bridge display to close
  int TooltipShown = 0;           // 1 after a mouse move over the small display
  std::string TrayMenuText1, TrayMenuText2;   // captions of the tray entries (f7 of cells 905, 906)

  // Background tick and alarms.
  int IdleTicks = 0;              // idle calls since the last periodic pass
  int SongRemaining = 0;          // ms left of the playing track
  int PlayListKick = 0;           // 1: the next periodic pass starts the next play-list entry
  int AnalogSweep = 0;            // the value last written to the two analog outputs
  std::string LastTimerOutput;    // the output of the previous short-term memory step
  std::string AlarmMinute;        // hh:mm of the last alarm check

  // Input entry.
  std::string FocusScriptPath;

  // Status lights.
  std::string TimerBlinkText;     // the timer indicator: "Timer  " and TimerStateText in turn
  std::string TimerStateText;     // set with the mood by the short-term memory timer
  int MoodColour = 0;             // RGB of the mood; 0 = the window's text colour
  int LedX = 5;                   // x of the timer text
  std::string SmallOutputText;    // the last output status line in short form
  std::array<LedLook, 15> Leds{};   // the lights of the small display at x = 90, 100, ..., 230
  std::string DrawnTimerText;     // the timer text as last drawn in the top left corner
};

// The light at x (90, 100, ..., 230) of the small display.
inline LedLook& Led(RunRegisters& r, int x) { return r.Leds[std::size_t((x - 90) / 10)]; }

}  // namespace shell

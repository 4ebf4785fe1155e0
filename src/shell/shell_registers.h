// Registers of the application shell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui.h"
#include "shell/cell_editor_registers.h"
#include "shell/fast_script_registers.h"
#include "shell/main_timer_registers.h"
#include "shell/main_window_registers.h"
#include "shell/run_registers.h"
#include "shell/settings_registers.h"

namespace shell {

inline constexpr int kEventCountSize = 501;   // positions 1..495 are shown by the statistics graph

struct ShellRegisters : MainTimerRegisters, FastScriptRegisters, SettingsRegisters, MainWindowRegisters,
                        RunRegisters, CellEditorRegisters {
  int Run = 0;
  int DebugMode = 0;             // 0 off, 1 every trace line, 2 status lines only
  std::string AiName;            // begins every trace line
  std::string ComputerName;      // lower case, read at start-up

  // Status line and log.
  std::string ScroleWords;
  std::string LastScroleWords;
  // The scroll box's lines. Line 0 is the hidden entry of a one-entry box; lines 1..ring are kept
  // turned: line i lies in ScroleLines[1 + (ScroleLinesFirst + i - 1) % ScroleLinesRing], so a new
  // line takes the place of the oldest without moving the others.
  std::array<std::string, 40> ScroleLines{};
  int ScroleLinesFirst = 0;
  int ScroleLinesRing = 0;
  // The scroll box's text as last shown, made of ScroleLines for ScroleBoxCount entries (0: none
  // made yet): the next line changes it at its two ends instead of joining every line again. The
  // box shows the text from ScroleBoxStart on; the lines before it have left the box.
  std::string ScroleBoxText;
  std::size_t ScroleBoxStart = 0;
  int ScroleBoxCount = 0;
  int ScroleOverloadCount = 0;
  std::string SmallOutputText;   // compact copy of the last "OUT: RQ:" line for the small display
  std::array<std::string, 5> LogFields{};
  std::string LogFileName, LogFilePath;
  std::string BrainErrorText;    // a brain error of the current tick for the next log entry
  std::string PendingNotice;
  // Whether the status bars of the main and user windows and the scroll box take texts, and the
  // main window drawings (the pass counter): they are given them many times for every input, and
  // asking the Ui costs as much as giving one.
  platform::TakerSeen StatusBarTakes, UserStatusBarTakes, ScrollBoxTakes, PassCounterTaken;
  bool LogFailureReport = false; // a failed log write is being reported (stops the reports feeding each other)

  std::array<int, kEventCountSize> EventCount{};   // [174] minute and [175] hour of the last tick

  // Main window.
  platform::WindowId AiWin = 0;
  int ScreenLeft = 0, ScreenTop = 0, WinWidth = 0, WinHeight = 0;
  int TrackNumber = 0;           // play-list position, settings record 46
  std::string TrayMenuText1, TrayMenuText2;   // captions of the tray menu's user entries (cells 905, 906)

  // Timer 10: a delayed cell activation set by a keyword.
  std::string Timer10Cell;
  int Timer10Count = 0;

  // K8055 board.
  int UseK8055 = 0;              // settings record 28
  int K8055Card = -1;            // the OpenDevice result; -1 until the board is opened
  int ClearDigitalPending = 0;   // 1: outputs 1..4, 2: outputs 5..7 are cleared after the input

  // Start, restart and the main window's state.
  int RestartAi = 0;
  std::uint8_t WindowHidden = 0;   // 1 while the main window is hidden in the tray
  std::uint8_t ShowStatsOn = 0;

  // Whether the user gave the text of each put-in slot (the command line): only then may the
  // preset words act on it.
  bool PutInFromUser = false, PutInFromUser2 = false;
  // Whether the text of each put-in slot came from outside the Ai (a file being fed in).
  bool PutInFromOutside = false, PutInFromOutside2 = false;

  // Scratch registers shared by all areas.
  std::string MiscVar;
  int MiscInt = 0;
  int MiscInt6 = 0;
  std::string TempText;
  std::string ShowMsgText;
  int RealDecimals = 0;          // decimals of a number text that is not whole
};

}  // namespace shell

// The main window's control ids, sizes and registers: plain data, shared with the status line.
#pragma once

#include <string>

#include "platform/ui.h"

namespace shell {

inline constexpr int kNormalWindowHeight = 600;
inline constexpr int kSmallWidth = 280, kSmallHeight = 140;
inline constexpr int kTrayTipMax = 63;          // characters of the tray tip that are shown
inline constexpr platform::Colour kHintBackground{255, 255, 225};   // light yellow of the hint window

// Control ids of AiWin.
enum MainControl {
  kOutputLine = 1, kInputBox = 2, kButtonB = 3, kButtonS = 4, kButtonOK = 5, kButtonX = 6,
  kButtonMinimise = 8, kImageButton = 9, kStatusBar = 10, kScrollBox = 16,
};

struct MainWindowRegisters {
  std::string AiVersion;
  std::string AiWinTitle;        // AiName + " - " + AiVersion
  int WinLeft = 0, WinTop = 0;   // where the window opens; shared work registers for window sizes
  int MaxMainWidth = 630;
  int WindowHidden = 0;          // 1 while the main window is hidden in the tray
  int SendToTrayOn = 0;          // 1: SendToTray hides the window into the tray; 0: restores it
  int FullLog = 0;               // command line word "log": start-up log points are written
  platform::PictureId AiIcon = 0, TrayIcon = 0, SkinImage = 0, Skin10Image = 0;
  std::string FontName;
  platform::Colour StartImage;   // after start-up: the text colour that drawn texts use
  platform::WindowId TooltipsWin = 0;
  std::string TooltipText;

  // The last event given to the main window's handler.
  int EventMessage = 0, EventControlId = 0, EventNotifyCode = 0, EventMouseX = 0, EventMouseY = 0;
};

}  // namespace shell

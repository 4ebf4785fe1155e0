// The main window AiWin in its two forms (normal and the compact "Small display"), its layout,
// fonts and colours, the tray icon and the small hint window.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui.h"

struct Ai;

namespace shell {

inline constexpr int kFontColoursCell = 816;   // fonts and colours of the main window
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

void OpenMainWindow(Ai& ai);
void ResizeMainControls(Ai& ai);
void SetFontsColours(Ai& ai);
void ApplyColours(Ai& ai);
void NNWindowFonts(Ai& ai);
void SendToTray(Ai& ai);
// 1 when the icon was added, 0 when the icon is null (nothing added).
int AddTrayIcon(Ai& ai, platform::WindowId window, std::string_view tipText, platform::PictureId icon);
void RemoveTrayIcon(Ai& ai, platform::WindowId window);
void CreateTooltips(Ai& ai);
void TooltipsHandler(Ai& ai, const platform::Event& e);
void EventGraphTipText(Ai& ai);
void CreateToolbar(Ai& ai);

}  // namespace shell

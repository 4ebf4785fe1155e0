// The main window AiWin in its two forms (normal and the compact "Small display"), its layout,
// fonts and colours, the tray icon and the small hint window.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui.h"
#include "brain/reserved_cells.h"
#include "shell/main_window_registers.h"

struct Ai;

namespace shell {

using brain::kFontColoursCell;   // fonts and colours of the main window


void OpenMainWindow(Ai& ai);
void ResizeMainControls(Ai& ai);
void SetFontsColours(Ai& ai);
void ApplyColours(Ai& ai);
void NNWindowFonts(Ai& ai);
void SendToTray(Ai& ai);
// 1 when the icon was added, 0 when it was not (no icon, or no tray to show it in).
int AddTrayIcon(Ai& ai, platform::WindowId window, std::string_view tipText, platform::PictureId icon);
void RemoveTrayIcon(Ai& ai, platform::WindowId window);
void CreateTooltips(Ai& ai);
void TooltipsHandler(Ai& ai, const platform::Event& e);
void EventGraphTipText(Ai& ai);
void CreateToolbar(Ai& ai);

}  // namespace shell

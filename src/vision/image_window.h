// The image window: the current picture (BackgroundImage) shown scaled in a small child window of
// the user window, the colour readout of a clicked pixel, and the keyword command "imageload".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/ai.h"
#include "platform/ui.h"

namespace vision {

inline constexpr int kImageWindowCell = 948;
inline constexpr int kImageWindowWidth = 310;
inline constexpr int kImageWindowHeight = 230;

// Opens the image window (hidden) when it does not exist yet.
void CreateImageWindow(Ai& ai);
// Shows the image window at the place of cell 948 when its setting is on, else hides it.
void ShowImageWindow(Ai& ai);
// Draws the current picture into the image window, scaled to its client area.
void RedrawImageWindow(Ai& ai);
// Draws the current picture where it is shown: into the main window at (5, 32), 95 x 67, with the
// small display on, else into the image window.
void RedrawPicture(Ai& ai);
// Makes image\cls.jpg the current picture and draws it: mode 0 or below into the image window,
// above 0 onto the DirectX screen.
void ClearImageWindow(Ai& ai, int mode);
// The image window's event handler.
void ImageWinHandler(Ai& ai, const platform::Event& e);
// Status line with the colour of the image window's pixel at (x, y).
void ShowPixelColour(Ai& ai, int x, int y);

// Decodes a picture file into the current picture. On failure the current picture stays, a
// status line says why (unless quiet), and false is returned.
bool LoadBackgroundPicture(Ai& ai, const std::filesystem::path& file, bool quiet = false);
// Says why a picture could not be loaded: in the notification and in a status line.
void ReportPictureFailure(Ai& ai, const std::filesystem::path& file, std::string_view why);

// Keyword "imageload": loads f9 of the keyword cell as the current picture and draws it into the
// image window (f1 not 1) and onto the DirectX screen (f1 not 2), each when its setting is on.
void ImageLoadCommand(Ai& ai);

// A picture name of a keyword cell: unchanged when it holds ":" (or when `unchanged` is set),
// else start folder + "image\" + name.
std::filesystem::path ImageFolderName(Ai& ai, std::string& name, bool unchanged = false);

}  // namespace vision

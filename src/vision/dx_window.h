// The DirectX window: a window with an off-screen drawing surface (the DirectX screen) on which the
// vision functions read and write pixels and which a flip presents; the copies between the screen
// and the image array; the keyword commands "imagestep" and "imageshow".
#pragma once

#include "core/ai.h"
#include "platform/canvas.h"
#include "platform/ui.h"

namespace vision {

inline constexpr int kDXWindowCell = 947;

// ---- the DirectX screen: pixel coordinates from 0 at the top left, colours as in ImageArray ----
// Creates the surface; a negative result means failure.
int DXOpenScreen(Ai& ai, int width, int height);
void DXCloseScreen(Ai& ai);
bool DXScreenOpen(const Ai& ai);
// A decoded picture drawn scaled into the rectangle.
void DXDrawPicture(Ai& ai, const platform::Canvas& picture, int x, int y, int width, int height);
// 0 outside the surface or when there is none.
std::int32_t DXReadPixel(const Ai& ai, int x, int y);
void DXWritePixel(Ai& ai, int x, int y, std::int32_t colour);
// The line from (x1, y1) to (x2, y2), both ends included. Its ends may lie anywhere (they come from
// cell numbers): only the part inside the screen is walked.
void DXLine(Ai& ai, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int32_t colour);
// The rectangle from (x, y) to (x + width - 1, y + height - 1); nothing when a side is below 1.
void DXRectangle(Ai& ai, int x, int y, int width, int height, std::int32_t colour);
// Presents the surface in the window; returns a status (0) and renews the frame rate.
int DXFlip(Ai& ai);
// Frames per second measured between the last two flips.
int DXFramesPerSecond(const Ai& ai);

// ---- the window ----
// Clears ImageArray, opens the window and its screen from cell 947.
void CreateDXWindow(Ai& ai);
// Closes the screen and the window.
void CloseDXWindow(Ai& ai);
void DXWindowHandler(Ai& ai, const platform::Event& e);
// Copies the DirectX screen into ImageArray on the grid of DXScanStep, then flips.
void DXScanToImageArray(Ai& ai);
// Draws ImageArray onto the DirectX screen on the grid of DXScanStep, then flips.
void DXDrawImageArray(Ai& ai);

// Keyword "imagestep": DXScanStep := f4 of the keyword cell when it is 1 to 10.
void ImageStepCommand(Ai& ai);
// Keyword "imageshow": DXDrawImageArray.
void ImageShowCommand(Ai& ai);

// The picture area of the vision functions: 640 x 480 when DXLarge is 1, else 320 x 240.
int PictureWidth(const Ai& ai);
int PictureHeight(const Ai& ai);

}  // namespace vision

// How the GUI backend fits controls placed for a small dialog font to the fonts and widget looks of
// the toolkit in use. Only the backend's own sources include this header.
#pragma once

#include <cmath>
#include <string>

#include "platform/ui.h"

class wxWindow;

namespace platform {

// The face of the toolkit's default font: a font made without a face gets it, since the toolkit
// cannot style a control with a font that names none.
std::string DefaultFace();

// Asks the toolkit to lay the control out again: a new font or caption changes what its parts
// need, and without a fresh layout a button goes on showing no caption at all.
void Relayout(wxWindow* control);

// Gives the toolkit's widgets small paddings and no minimum sizes beyond their text, so that a
// control keeps the place it is given instead of being drawn cut or overflowing it. Once, at start.
void InstallCompactLooks();

// Coordinates of a fixed-layout window (a dialog) are given for a dialog font whose average
// character is 6 pixels wide and 13 high; the screen has them grown by the font actually used.
struct LayoutScale {
  double x = 1, y = 1;

  bool Identity() const { return x == 1 && y == 1; }
  // Edges are scaled, not sizes, so that controls that touch still touch and none overlap.
  Rect ToScreen(const Rect& r) const {
    const int left = int(std::lround(r.left * x)), top = int(std::lround(r.top * y));
    const int right = int(std::lround((r.left + r.width) * x)), bottom = int(std::lround((r.top + r.height) * y));
    return Rect{left, top, right - left, bottom - top};
  }
  int XToLayout(int v) const { return int(std::lround(v / x)); }
  int YToLayout(int v) const { return int(std::lround(v / y)); }
};

// The scale of the dialog font (the default face at 8 points) against the 6 x 13 layout font.
LayoutScale DialogFontScale();

// The height a status bar takes: the layouts leave 20 pixels for it; a taller font gets more.
int StatusBarHeight();

}  // namespace platform

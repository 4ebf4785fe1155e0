// A drawing surface: an RGB pixel buffer with lines, rectangles and image blits. Status lights and
// the statistics graph draw into the canvas of their window; a backend shows it on screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui.h"

namespace platform {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Rgb background = {});

  // A new size; the picture is cleared to the background colour.
  void Resize(int width, int height, Rgb background = {});
  int width() const { return width_; }
  int height() const { return height_; }

  // Pixels outside the canvas are ignored on drawing and read as black.
  Rgb Pixel(int x, int y) const;
  void SetPixel(int x, int y, Rgb colour);

  // A one-pixel line from (x0, y0) towards (x1, y1); the end point itself is not drawn, as with
  // the toolkit's line drawing the Ai's pictures were made for.
  void Line(int x0, int y0, int x1, int y1, Rgb colour);
  void FillRect(const Rect& r, Rgb colour);
  // A rectangle with a one-pixel outline, its inside filled.
  void Rectangle(const Rect& r, Rgb outline, Rgb fill);
  // A circle of radius r around (cx, cy): a one-pixel outline, its inside filled.
  void Circle(int cx, int cy, int r, Rgb outline, Rgb fill);
  // Copies src with its top left corner at (x, y), clipped to this canvas.
  void Blit(const Canvas& src, int x, int y);

  // Rows top to bottom, three bytes per pixel.
  const std::vector<std::uint8_t>& rgb() const { return pixels_; }

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace platform

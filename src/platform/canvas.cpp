/*
 * Draws shapes and copies images in an RGB byte buffer. The shapes set their pixels through
 * SetPixel, which ignores those outside, so they may hang over the edges. Blit works out the
 * visible part beforehand and copies whole rows without a test for each pixel.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

Canvas::Canvas(int width, int height, Rgb background) { Resize(width, height, background); }

void Canvas::Resize(int width, int height, Rgb background) {
  // Negative sizes become 0, which leaves an empty canvas with no pixel inside.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(std::size_t(width_) * std::size_t(height_) * 3, 0);
  FillRect({0, 0, width_, height_}, background);
}

Rgb Canvas::Pixel(int x, int y) const {
  if (!Inside(x, y)) return {};
  // On a canvas 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 3 = 69.
  const std::size_t i = (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 3;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void Canvas::SetPixel(int x, int y, Rgb colour) {
  if (!Inside(x, y)) return;
  const std::size_t i = (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 3;
  pixels_[i] = colour.r;
  pixels_[i + 1] = colour.g;
  pixels_[i + 2] = colour.b;
}

void Canvas::Line(int x0, int y0, int x1, int y1, Rgb colour) {
  // Bresenham; stops before the end point.
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  // dy is kept negative, so one error value serves both axes. From (0, 0) to (3, 1) it starts at 3
  // - 1 = 2, and the pixels are (0, 0), (1, 0) and (2, 1).
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    SetPixel(x0, y0, colour);
    // Taken once, so both tests below see the same error and a step can be diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::FillRect(const Rect& r, Rgb colour) {
  // Clipped before the loops, so a huge rectangle costs no more than the canvas.
  const int x0 = std::max(r.left, 0), x1 = std::min(r.left + r.width, width_);
  const int y0 = std::max(r.top, 0), y1 = std::min(r.top + r.height, height_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) SetPixel(x, y, colour);
}

void Canvas::Rectangle(const Rect& r, Rgb outline, Rgb fill) {
  if (r.width <= 0 || r.height <= 0) return;
  FillRect(r, outline);
  // What this leaves uncovered is the outline; a rectangle 2 wide is all outline.
  FillRect({r.left + 1, r.top + 1, r.width - 2, r.height - 2}, fill);
}

void Canvas::Circle(int cx, int cy, int r, Rgb outline, Rgb fill) {
  if (r <= 0) return;
  // Squared distances avoid a root. For r = 3 the limits are 9 and 4: (2, 1) at 5 is outline, (2,
  // 0) at 4 is fill.
  const int outer = r * r, inner = (r - 1) * (r - 1);
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int d = dx * dx + dy * dy;
      if (d <= outer) SetPixel(cx + dx, cy + dy, d > inner ? outline : fill);
    }
}

void Canvas::Blit(const Canvas& src, int x, int y) {
  // The part of src that lands on this canvas, copied a row at a time.
  const std::int64_t left = std::max<std::int64_t>(0, -std::int64_t(x));
  const std::int64_t top = std::max<std::int64_t>(0, -std::int64_t(y));
  const std::int64_t right = std::min<std::int64_t>(src.width_, std::int64_t(width_) - x);
  const std::int64_t bottom = std::min<std::int64_t>(src.height_, std::int64_t(height_) - y);
  if (left >= right || top >= bottom) return;
  const std::size_t bytes = std::size_t(right - left) * 3;
  for (std::int64_t sy = top; sy < bottom; ++sy)
    std::memmove(pixels_.data() + std::size_t(((y + sy) * width_ + x + left) * 3),
                 src.pixels_.data() + std::size_t((sy * src.width_ + left) * 3), bytes);
}

}  // namespace platform

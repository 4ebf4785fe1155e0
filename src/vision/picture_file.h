// Picture files (JPG, GIF, BMP, PNG) decoded into RGB pictures, with no display needed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/canvas.h"

namespace vision {

// Pictures whose declared width or height is above this, or with more pixels than
// kMaxPicturePixels, are refused before any pixel is decoded.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long kMaxPicturePixels = 4096L * 4096L;

struct PictureResult {
  std::optional<platform::Canvas> picture;
  std::string error;   // why the picture was refused, empty on success
};

// Decodes a picture held in memory.
PictureResult DecodePicture(std::span<const unsigned char> bytes);
// Reads and decodes a picture file.
PictureResult LoadPictureFile(const std::filesystem::path& file);

// Draws src scaled into the rectangle (x, y, width, height) of dst (nearest pixel).
void DrawScaled(platform::Canvas& dst, const platform::Canvas& src, int x, int y, int width, int height);

// Colour values of the image array (red + 256 x green + 65536 x blue) and canvas pixels.
std::int32_t ColourValue(platform::Rgb c);
platform::Rgb RgbOf(std::int32_t value);

}  // namespace vision

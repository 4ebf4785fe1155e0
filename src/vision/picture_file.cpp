/*
 * Turns picture bytes into an RGB canvas through a chain of checks, each of which can end the work
 * with an error text and no picture. LoadPictureFile bounds and reads the file, then hands its
 * bytes to DecodePicture, so both ways in meet the same checks. DrawScaled and the colour
 * conversions share no state with the decoding.
 */
#include "vision/picture_file.h"

#include <iterator>
#include <vector>

#include <stb_image.h>

#include "core/input_file.h"
#include "vision/jpeg_tables.h"

namespace vision {

PictureResult DecodePicture(std::span<const unsigned char> bytes) {
  PictureResult result;
  if (bytes.empty()) {
    result.error = "empty file";
    return result;
  }
  // stb_image takes the length as an int, so the limit of 2^30 bytes keeps the cast below in
  // range.
  if (bytes.size() > std::size_t(1) << 30) {
    result.error = "file too large";
    return result;
  }
  if (!JpegHuffmanTablesFit(bytes) || !JpegScansHaveTheirTables(bytes)) {
    result.error = "picture damaged";
    return result;
  }
  const auto* data = bytes.data();
  const int length = int(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
    result.error = "not a picture";
    return result;
  }
  // The sides are tested first, so the product is at most 8192 x 8192. A picture of 8192 x 2048
  // just passes, with 16777216 pixels; one row more is refused.
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
      long(width) * long(height) > kMaxPicturePixels) {
    result.error = "picture too large";
    return result;
  }
  // The last argument asks for three channels whatever the file holds, which is why the copy below
  // steps 3 bytes per pixel.
  unsigned char* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 3);
  if (!pixels) {
    result.error = "picture damaged";
    return result;
  }
  platform::Canvas picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = pixels + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
      picture.SetPixel(x, y, {p[0], p[1], p[2]});
    }
  stbi_image_free(pixels);
  result.picture = std::move(picture);
  return result;
}

PictureResult LoadPictureFile(const std::filesystem::path& file) {
  ai_text::InFile in(file);
  if (!in) return {std::nullopt, "can't open file"};
  if (in.size() > ai_text::BoundOf(ai_text::FileKind::kPicture).mostBytes) return {std::nullopt, "file too large"};
  std::vector<unsigned char> bytes(std::size_t(in.size()));
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  bytes.resize(std::size_t(in.gcount()));   // a file that shrank since it was opened
  return DecodePicture(bytes);
}

void DrawScaled(platform::Canvas& dst, const platform::Canvas& src, int x, int y, int width, int height) {
  if (src.width() < 1 || src.height() < 1 || width < 1 || height < 1) return;
  for (int j = 0; j < height; ++j) {
    // Rounding down keeps sy below the source height: 2 rows drawn as 4 come from rows 0, 0, 1, 1,
    // and 4 rows drawn as 2 from rows 0 and 2.
    const int sy = int(std::int64_t(j) * src.height() / height);
    for (int i = 0; i < width; ++i) {
      const int sx = int(std::int64_t(i) * src.width() / width);
      dst.SetPixel(x + i, y + j, src.Pixel(sx, sy));
    }
  }
}

std::int32_t ColourValue(platform::Rgb c) { return std::int32_t(c.r) + 256 * c.g + 65536 * c.b; }

platform::Rgb RgbOf(std::int32_t value) {
  const auto v = std::uint32_t(value);
  return {std::uint8_t(v & 255u), std::uint8_t((v >> 8) & 255u), std::uint8_t((v >> 16) & 255u)};
}

}  // namespace vision

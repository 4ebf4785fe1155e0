// A picture file as a user or a cell names it: any bytes decode to a picture within the size limits
// or to a reason, never past the buffer.
#include <cstdint>
#include <span>

#include "vision/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result = vision::DecodePicture(std::span<const unsigned char>(data, size));
  if (result.picture) {
    const auto& p = *result.picture;
    if (p.width() < 1 || p.height() < 1 || p.width() > vision::kMaxPictureSide ||
        p.height() > vision::kMaxPictureSide || long(p.width()) * p.height() > vision::kMaxPicturePixels)
      __builtin_trap();
    if (!result.error.empty()) __builtin_trap();
  } else if (result.error.empty()) {
    __builtin_trap();   // a refusal always says why
  }
  return 0;
}

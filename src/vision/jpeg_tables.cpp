#include "vision/jpeg_tables.h"

#include <cstddef>

namespace vision {

namespace {

constexpr int kMaxCodes = 256;

// The decoder reads a segment's tables one after another while the segment's length lasts, from
// the data as it stands (zero past the end). The tables are walked the same way.
bool TablesFit(std::span<const unsigned char> bytes, std::size_t at, int length) {
  const auto byte = [&](std::size_t i) { return i < bytes.size() ? int(bytes[i]) : 0; };
  int left = length - 2;
  while (left > 0) {
    const int q = byte(at++);
    if ((q >> 4) > 1 || (q & 15) > 3) return true;   // the decoder refuses the header itself
    int codes = 0;
    for (int i = 0; i < 16; ++i) codes += byte(at++);
    if (codes > kMaxCodes) return false;
    at += std::size_t(codes);
    left -= 17 + codes;
  }
  return true;
}

}  // namespace

bool JpegHuffmanTablesFit(std::span<const unsigned char> bytes) {
  // The decoder takes data for a JPEG when its first marker, after any fill bytes 0xFF, is the
  // start of image; everything else starts with another byte.
  if (bytes.empty() || bytes[0] != 0xFF) return true;
  // Every marker is looked at: segments are passed over by their length, and the bytes between
  // them (scan data, padding) are searched for the next marker byte by byte.
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    if (bytes[i] != 0xFF) {
      ++i;
      continue;
    }
    const int marker = bytes[i + 1];
    if (marker == 0xFF) {   // fill byte
      ++i;
      continue;
    }
    // A stuffed zero, a restart marker, start or end of image: no length follows.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
      i += 2;
      continue;
    }
    if (i + 3 >= bytes.size()) break;
    const int length = bytes[i + 2] << 8 | bytes[i + 3];
    if (marker == 0xC4 && !TablesFit(bytes, i + 4, length)) return false;
    i += length >= 2 ? 2 + std::size_t(length) : 2;
  }
  return true;
}

}  // namespace vision

#include "vision/jpeg_tables.h"

#include <bitset>
#include <cstddef>

namespace vision {

namespace {

constexpr int kMaxCodes = 256;
constexpr int kStartOfScan = 0xDA;
constexpr int kHuffmanTables = 0xC4;
constexpr int kProgressiveFrame = 0xC2;

// A byte of the data as the decoder reads it: zero past the end.
int ByteAt(std::span<const unsigned char> bytes, std::size_t i) { return i < bytes.size() ? int(bytes[i]) : 0; }

// Calls visit(marker, at, length) for every marker segment with a length, where at is the first
// byte after the length, in the order the decoder meets them: segments are passed over by their
// length, and the bytes between them (scan data, padding) are searched for the next marker byte by
// byte. Stops early when visit returns false; returns false then.
template <typename Visit>
bool WalkSegments(std::span<const unsigned char> bytes, Visit visit) {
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
    if (!visit(marker, i + 4, length)) return false;
    i += length >= 2 ? 2 + std::size_t(length) : 2;
  }
  return true;
}

// The decoder takes data for a JPEG when its first marker, after any fill bytes 0xFF, is the
// start of image; everything else starts with another byte.
bool MayBeJpeg(std::span<const unsigned char> bytes) { return !bytes.empty() && bytes[0] == 0xFF; }

// Calls table(tableClass, slot, codes) for each table of a DHT segment as the decoder reads them:
// one after another while the segment's length lasts. Stops at a table header the decoder refuses
// itself (class above 1 or slot above 3).
template <typename Table>
void WalkTables(std::span<const unsigned char> bytes, std::size_t at, int length, Table table) {
  int left = length - 2;
  while (left > 0) {
    const int q = ByteAt(bytes, at++);
    if ((q >> 4) > 1 || (q & 15) > 3) return;
    int codes = 0;
    for (int i = 0; i < 16; ++i) codes += ByteAt(bytes, at++);
    table(q >> 4, q & 15, codes);
    at += std::size_t(codes);
    left -= 17 + codes;
  }
}

}  // namespace

bool JpegHuffmanTablesFit(std::span<const unsigned char> bytes) {
  if (!MayBeJpeg(bytes)) return true;
  return WalkSegments(bytes, [&](int marker, std::size_t at, int length) {
    bool fit = true;
    if (marker == kHuffmanTables)
      WalkTables(bytes, at, length, [&](int, int, int codes) { fit = fit && codes <= kMaxCodes; });
    return fit;
  });
}

bool JpegScansHaveTheirTables(std::span<const unsigned char> bytes) {
  if (!MayBeJpeg(bytes)) return true;
  std::bitset<8> defined;   // DC tables 0 to 3, then AC tables 0 to 3
  bool progressive = false;
  return WalkSegments(bytes, [&](int marker, std::size_t at, int length) {
    if (marker >= 0xC0 && marker <= 0xC2) progressive = marker == kProgressiveFrame;
    if (marker == kHuffmanTables)
      WalkTables(bytes, at, length, [&](int tableClass, int slot, int) { defined.set(std::size_t(tableClass * 4 + slot)); });
    if (marker != kStartOfScan) return true;
    // The scan header: its component count, a (component, tables) pair for each, then the first
    // and last coefficient and the approximation bits. A progressive scan of the DC coefficients
    // decodes with the DC table on its first pass only; one of the AC coefficients with the AC
    // table alone; a sequential scan with both.
    const int count = ByteAt(bytes, at);
    const std::size_t after = at + 1 + 2 * std::size_t(count);
    const bool dcScan = ByteAt(bytes, after) == 0;
    const bool firstPass = (ByteAt(bytes, after + 2) >> 4) == 0;
    const bool usesDC = !progressive || (dcScan && firstPass);
    const bool usesAC = !progressive || !dcScan;
    for (int k = 0; k < count && k < 4; ++k) {
      const int tables = ByteAt(bytes, at + 2 + 2 * std::size_t(k));
      const int dc = tables >> 4, ac = tables & 15;
      if (dc > 3 || ac > 3) return true;   // the decoder refuses the scan header itself
      if (usesDC && !defined[std::size_t(dc)]) return false;
      if (usesAC && !defined[std::size_t(4 + ac)]) return false;
    }
    return true;
  });
}

}  // namespace vision

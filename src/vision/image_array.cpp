/*
 * Gives the image and class arrays bounds-checked access by row and column: a read outside returns
 * 0 and a write outside is dropped, so scans may probe past an edge.
 */
#include "vision/image_load_scan.h"
#include "vision/vision_registers.h"

namespace vision {

namespace {
// The column is checked on its own, because an x equal to rowLength would otherwise land on column
// 0 of the next row.
bool InStore(int y, int x, int rowLength) { return y >= 0 && y < kImageRows && x >= 0 && x < rowLength; }
}  // namespace

std::int32_t ImageArrayStore::At(int y, int x) const {
  return InStore(y, x, kImageRowLength) ? cells[std::size_t(y) * kImageRowLength + std::size_t(x)] : 0;
}

void ImageArrayStore::Set(int y, int x, std::int32_t colour) {
  if (InStore(y, x, kImageRowLength)) cells[std::size_t(y) * kImageRowLength + std::size_t(x)] = colour;
}

std::uint8_t PixelClassStore::At(int y, int x) const {
  return InStore(y, x, kClassRowLength) ? cells[std::size_t(y) * kClassRowLength + std::size_t(x)] : 0;
}

void PixelClassStore::Set(int y, int x, std::uint8_t code) {
  if (InStore(y, x, kClassRowLength)) cells[std::size_t(y) * kClassRowLength + std::size_t(x)] = code;
}

VisionRegisters::VisionRegisters() = default;
// Joins a running image load and scan thread before the registers go.
VisionRegisters::~VisionRegisters() = default;

}  // namespace vision

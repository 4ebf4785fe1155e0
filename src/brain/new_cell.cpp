#include "brain/new_cell.h"

#include <array>
#include <cstring>

#include "brain/brain_file.h"

namespace brain {

int HeaderLastCell(Ai& ai) {
  std::array<unsigned char, 4> bytes{};
  if (!ReadCellPart(ai, kHeaderCell, offset::NodeCell(1), bytes)) return -1;
  std::int32_t last = 0;
  std::memcpy(&last, bytes.data(), bytes.size());
  return last;
}

bool AppendCell(Ai& ai, int n) {
  if (!WriteCell(ai, n)) return false;
  // Only the header's last cell number changes: it is written where it lies, the buffer left alone.
  const auto value = std::uint32_t(n);   // little-endian, as the record holds it
  const std::array<unsigned char, 4> last{static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                          static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return WriteCellPart(ai, kHeaderCell, offset::NodeCell(1), last);
}

}  // namespace brain

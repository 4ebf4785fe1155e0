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
  auto& buffer = ai.brain.NNExpandedFields;
  if (!WriteCell(ai, n)) return false;
  const BrainCell cell = buffer;
  bool raised = ReadCell(ai, kHeaderCell);
  if (raised) {
    buffer.NodeToCell[0] = n;
    raised = WriteCell(ai, kHeaderCell);
  }
  buffer = cell;
  return raised;
}

}  // namespace brain

/*
 * Changes one cell's node links in a copy of its record, leaving the given record untouched.
 */
#include "pipeline/cell_link.h"

#include <algorithm>

namespace pipeline {

brain::BrainCell AddCellToCell(const brain::BrainCell& a, int b, std::string_view op) {
  brain::BrainCell out = a;
  auto& cells = out.NodeToCell;
  if (op == ">") {
    // A 0 in NodeToCell marks a free node, so b must be at least 1 to be a link.
    if (b < 1 || std::find(cells.begin(), cells.end(), b) != cells.end()) return out;
    auto free = std::find(cells.begin(), cells.end(), 0);
    if (free == cells.end()) return out;
    *free = b;
    out.NodeToNode[std::size_t(free - cells.begin())] = 1;
  } else if (op == "<") {
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (cells[k] == b) {
        cells[k] = 0;
        out.NodeToNode[k] = 0;
      }
    }
  }
  return out;
}

}  // namespace pipeline

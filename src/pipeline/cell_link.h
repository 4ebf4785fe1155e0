// Linking one cell to another by the cell functions "a>b" and "a<b".
#pragma once

#include <string_view>

#include "brain/brain_cell.h"

namespace pipeline {

// Returns cell a's record with its link to cell b changed: ">" links node k of a to cell b (the
// first free node, unless a node already feeds b), "<" removes every node link of a to cell b.
// Any other operator, or ">" with all nine nodes in use, returns the record unchanged.
brain::BrainCell AddCellToCell(const brain::BrainCell& a, int b, std::string_view op);

}  // namespace pipeline

#include "brain/reserved_cells.h"

namespace brain {

// The reserved cells arrive with the word store; until then the date cell is not written.
void UpdateDateCell(Ai&) {}

}  // namespace brain

// A new cell after the header's last. The cell is written first and the header raised after it, so
// a program stopped between the two writes leaves the new cell beyond the header, where the next new
// cell takes its number again, and never a header counting a cell the file does not hold.
#pragma once

#include "core/ai.h"

namespace brain {

// The header's last cell number as stored now, read without the record buffer; -1 when cell 1
// cannot be read (no store open).
int HeaderLastCell(Ai& ai);

// Writes the record buffer as cell n, then raises the header's last cell number to n. False when
// the cell cannot be written (the header is left as it was) or the header cannot (the cell stays
// beyond the header's last). The buffer holds the new cell afterwards either way.
bool AppendCell(Ai& ai, int n);

}  // namespace brain

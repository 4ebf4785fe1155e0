// Board and DMX outputs driven by cells.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

// K8055 digital outputs 1..8 from characters 1..8 of cell 1504's input code.
void DigitalOutFromCell(Ai& ai);
// The two K8055 analog outputs from the input codes of cells 1603 and 1604.
void AnalogOutFromCells(Ai& ai);
// DMX output of a channel cell (1511..1599) or of every channel (1510).
void ScanDMXNNE(Ai& ai, int cell);

}  // namespace devices

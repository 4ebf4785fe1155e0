#include "devices/board_outputs.h"

namespace devices {

// The board and DMX outputs arrive with the devices work.
void DigitalOutFromCell(Ai&) {}
void AnalogOutFromCells(Ai&) {}
void ScanDMXNNE(Ai&, int) {}

}  // namespace devices

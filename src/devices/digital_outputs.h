// K8055 digital outputs switched by a cell.
#pragma once

#include "core/ai.h"

namespace devices {

// By f2 of the cell in the record buffer: 11..18 switch digital output f2 - 10 on, 21..28 switch
// output f2 - 20 off; any other value does nothing.
void SetDigitalOutputs(Ai& ai);

}  // namespace devices

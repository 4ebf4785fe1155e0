// Board inputs and outputs driven by cells.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

// Reads the K8055 digital inputs into their cells.
void ReadDigitalInputs(Ai& ai);
// Reads the K8055 analog inputs into their cells.
void ReadAnalogInputs(Ai& ai);

}  // namespace devices

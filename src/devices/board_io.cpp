// Minimal bodies until this work is built.
#include "devices/board_io.h"

namespace devices {

void ReadDigitalInputs([[maybe_unused]] Ai& ai) {}

void ReadAnalogInputs([[maybe_unused]] Ai& ai) {}

}  // namespace devices

// Registers of the devices area.
#pragma once

namespace devices {

struct DevicesRegisters {};

}  // namespace devices

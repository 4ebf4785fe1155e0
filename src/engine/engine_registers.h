// Registers of the engine area.
#pragma once

namespace engine {

struct EngineRegisters {};

}  // namespace engine

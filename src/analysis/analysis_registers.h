// Registers of the analysis area.
#pragma once

#include "analysis/short_term_memory_registers.h"

namespace analysis {

struct AnalysisRegisters : ShortTermMemoryRegisters {};

}  // namespace analysis

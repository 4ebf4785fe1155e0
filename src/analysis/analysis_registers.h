// Registers of the analysis area.
#pragma once

#include "analysis/sentence_code_registers.h"
#include "analysis/short_term_memory_registers.h"

namespace analysis {

struct AnalysisRegisters : ShortTermMemoryRegisters, SentenceCodeRegisters {};

}  // namespace analysis

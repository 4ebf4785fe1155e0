// Registers of the analysis area.
#pragma once

namespace analysis {

struct AnalysisRegisters {};

}  // namespace analysis

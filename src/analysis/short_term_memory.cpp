#include "analysis/short_term_memory.h"

namespace analysis {

// The short-term memory arrives with the language analysis.
void PutInDataStore(Ai&) {}
void GapInTime(Ai&) {}
void ScanDataStore(Ai& ai) { ai.analysis.STMMatchFlag = 0; }

void STMTimer(Ai&) {}
void PTTISTMOTPTOM(Ai&) {}
void ReadFileToInput(Ai&) {}

}  // namespace analysis

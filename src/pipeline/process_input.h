// The stage order of the input processing and its pass counter.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace pipeline {

inline constexpr int kBrainModeCell = 832;
inline constexpr int kFaceDrawCell = 1177;
inline constexpr int kLMSetupCell = 931;   // the set-up cell of the Learning Mode web look-up

// Runs the analysis stages and reply methods for the sentence in ToPrint, in one fixed order,
// filling the candidate slots. callerName is "Timer1", or "functionrq" when the keyword command
// of that name runs the stages again (the keyword stage is then skipped).
void ProcessInput(Ai& ai, std::string_view callerName);
// Handles pending window messages around a ShowPass.
void RefreshPass(Ai& ai);
// BrainMode from f1 of cell 832, read where the record lies: the record buffer is left as it was.
// A caller whose next steps may look at the buffer reads the cell into it itself.
void ReadBrainMode(Ai& ai);
// Answers from the cell in the record buffer by its order field (f3): 3 answers with f8, 2 with f7.
void TransInputUsingField3(Ai& ai);
// The "if8or9do10or11" test: an input equal to f8 (or f9) of the armed cell EI2Cell is answered
// with its f10 (or f11) at RQ weight 6, once.
void DLFResult(Ai& ai);
// The Wheat Stone Bridge text as the reply: RQ weight 20, half of it for a repeated text.
void WSBToOutput(Ai& ai);
// Adds the word the RAS method staged in StagingFields[2] as a new cell, unless the input is a
// teaching sentence.
void RASWordToTF(Ai& ai);

}  // namespace pipeline

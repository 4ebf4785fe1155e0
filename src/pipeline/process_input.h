// The stage order of the input processing and its pass counter.
#pragma once

#include <string_view>

#include "shell/ai.h"

namespace pipeline {

// Runs the analysis stages and reply methods for the sentence in ToPrint, filling the slots.
void ProcessInput(Ai& ai, std::string_view callerName);
// Handles pending window messages around a ShowPass.
void RefreshPass(Ai& ai);
// BrainMode from f1 of cell 832.
void ReadBrainMode(Ai& ai);
// Answers from the cell in the record buffer by its order field (f3): f8 or f7 as the reply.
void TransInputUsingField3(Ai& ai);

}  // namespace pipeline

// The steps of the Translation File pass over the cells of the Brain Database (TransInputUsingTF
// in translation_passes.h), the second pass with the cells' system commands, and the QNV answer.
// Each per-cell step works on the cell in the record buffer; its number is TFScanCell.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace analysis {

// Sentence-code and pattern tests of the cell against SentenceCode.
void TFsub01(Ai& ai);
// The cell whose word is TFWord: may switch BrainMode, then answers by the mode.
void TFWordMatch(Ai& ai);
// The cell whose detail (f12) holds TFWord gives its word to the detail mode; true when it did.
bool TFDetailMatch(Ai& ai);
// The run check of a sentence-code cell: f2 = 1 starts the program of f9 and says f8.
void FirstPassTF(Ai& ai);
// Queues the cell's keyword (the first of an input wins) and notes an AC cell (f2 = 3).
void OneAndHalf(Ai& ai);
// Reads the cell, fills the keyword registers from it and runs its keyword at once.
void RunCellKeyword(Ai& ai, int cell);
// Appends " " + f7 + " " to ToPrint.
void TFAppendF7(Ai& ai);
// Notes the cell's noun, verb and subject words, its field-3 reply and, for an instruction,
// carries out its system command (unless the firewall is on).
void SecondPassTF(Ai& ai);
// Builds the QNV answer from the noun's detail words that hold the verb.
void FourthPassTF(Ai& ai);
// Starts the program or opens the document named by a cell field, with the parameters of
// another field as separate arguments (no shell); false when nothing could be started.
bool RunProgramOrDocument(Ai& ai, std::string_view target, std::string_view params);

}  // namespace analysis

#include "keywords/cell_commands.h"

#include <algorithm>
#include <string>

#include "brain/brain_file.h"
#include "brain/training_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "engine/activation.h"
#include "engine/cell_network.h"
#include "engine/code_builders.h"
#include "engine/training_tools.h"
#include "engine/work_matrix.h"
#include "keywords/keyword_table.h"
#include "pipeline/event_stats.h"

namespace keywords {

using ai_text::NumText;
using ai_text::Val;
using ai_text::ValInt;

void KwTimeInputCode(Ai& ai) { engine::TimeInputCode(ai, ai.keywords.KeywordCellNumber); }
void KwNNTrainInputF7(Ai& ai) { engine::NNTrainInputF7(ai, ai.keywords.KeywordCellNumber); }
void KwUpdateNIO(Ai& ai) { pipeline::StoreEventCounts(ai); }
void KwClearTagOnce(Ai& ai) { ai.engine.TagOnceList.clear(); }
void KwNNEEventOn(Ai& ai) { ai.engine.NNEEventOn = 1; }
void KwNNEEventOff(Ai& ai) { ai.engine.NNEEventOn = 0; }
void KwNNEOnTimerOn(Ai& ai) { ai.keywords.NNEOnTimerOn = 1; }
void KwNNEOnTimerOff(Ai& ai) { ai.keywords.NNEOnTimerOn = 0; }
void KwNNEOnLoopOn(Ai& ai) { ai.keywords.NNEOnLoopOn = 1; }
void KwNNEOnLoopOff(Ai& ai) { ai.keywords.NNEOnLoopOn = 0; }

// Input code f7 into the cells f9 to f10. Only cells up to the last cell of the store are written:
// a range reaching beyond it would grow the file past the header's last cell, which every scan
// then misses; the cells above are refused with a status line.
void KwNNESetInputs(Ai& ai) {
  const auto& k = ai.keywords;
  const double from = Val(k.KeywordFileParam);
  const double to = Val(k.KeywordF10);
  if (from <= 1 || to - from <= 0) return;
  Trace(ai, "keyword...nnesetinputs range:" + NumText(std::int64_t(to - from)));
  const int first = ValInt(k.KeywordFileParam);
  const int last = ValInt(k.KeywordF10);
  const int lastCell = ai.brain.BDLastEntry;
  for (int n = first; n <= std::min(last, lastCell); ++n) {
    brain::ReadCell(ai, n);
    ai.brain.NNExpandedFields.InputCode = k.KeywordF7;
    brain::WriteCell(ai, n);
  }
  if (last > lastCell) {
    ai.shell.ScroleWords = "KEY:        nnesetinputs: cells above the last cell" + NumText(lastCell) +
                           " not written, up to:" + NumText(last);
    Scrole(ai);
  }
}

void KwSixPLearnOn(Ai& ai) { ai.replies.SixPLearnOn = 1; }
void KwSixPLearnOff(Ai& ai) { ai.replies.SixPLearnOn = 0; }

// The input code of cell f10 into cell f9; the cell editor shows the new code when it shows f9.
void KwNNChangeCellInput(Ai& ai) {
  const auto& k = ai.keywords;
  if (Val(k.KeywordF10) == 0 || Val(k.KeywordFileParam) == 0) return;
  const int from = ValInt(k.KeywordF10);
  const int to = ValInt(k.KeywordFileParam);
  if (!brain::ReadCell(ai, from)) return;
  const std::string code = ai.brain.NNExpandedFields.InputCode.str();
  if (!brain::ReadCell(ai, to)) return;
  ai.brain.NNExpandedFields.InputCode = code;
  brain::WriteCell(ai, to);
  if (to == ai.brain.NNECellNumber) engine::ShowInEditor(ai, brain::kEditorInputCode, code);
}

void KwNNChangeToCodeIn7(Ai& ai) { ai.engine.NNCodeInInput = ai.keywords.KeywordF7; }
void KwNNTrain(Ai& ai) { engine::OpenTrainingData(ai); }

void KwNNWorkMatrix(Ai& ai) {
  engine::NNWorkMatrix(ai);
  ai.replies.DoPOnce = 1;
}

// Activates cell f11, or the keyword cell itself when f11 holds no number; cell 1 and numbers
// below it activate nothing.
void KwNNActivateCell(Ai& ai) {
  auto& e = ai.engine;
  e.ProcessCellNumber = ValInt(ai.keywords.KeywordF11);
  if (e.ProcessCellNumber == 0) e.ProcessCellNumber = ai.keywords.KeywordCellNumber;
  if (e.ProcessCellNumber <= 1) return;
  engine::NNActivateCell(ai, e.ProcessCellNumber, "Keyword...nnactivatecell");
  ai.replies.DoPOnce = 1;
}

void KwNNWeightsSave(Ai& ai) { engine::StoreNNWeights(ai); }

}  // namespace keywords

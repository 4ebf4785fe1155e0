#include "keywords/cell_commands.h"

#include "brain/cell_editor.h"
#include "keywords/keyword_table.h"

namespace keywords {

void KwTimeInputCode(Ai& ai) { CommandNotBuilt(ai, "timeinputcode"); }
void KwNNTrainInputF7(Ai& ai) { CommandNotBuilt(ai, "nntraininputf7"); }
void KwUpdateNIO(Ai& ai) { CommandNotBuilt(ai, "updatenio"); }
void KwClearTagOnce(Ai& ai) { CommandNotBuilt(ai, "cleartagonce"); }
void KwNNEEventOn(Ai& ai) { CommandNotBuilt(ai, "nneeventon"); }
void KwNNEEventOff(Ai& ai) { CommandNotBuilt(ai, "nneeventoff"); }
void KwNNEOnTimerOn(Ai& ai) { CommandNotBuilt(ai, "nneontimeron"); }
void KwNNEOnTimerOff(Ai& ai) { CommandNotBuilt(ai, "nneontimeroff"); }
void KwNNEOnLoopOn(Ai& ai) { CommandNotBuilt(ai, "nneonloopon"); }
void KwNNEOnLoopOff(Ai& ai) { CommandNotBuilt(ai, "nneonloopoff"); }
void KwNNESetInputs(Ai& ai) { CommandNotBuilt(ai, "nnesetinputs"); }
void KwSixPLearnOn(Ai& ai) { CommandNotBuilt(ai, "sixplearnon"); }
void KwSixPLearnOff(Ai& ai) { CommandNotBuilt(ai, "sixplearnoff"); }
void KwNNChangeCellInput(Ai& ai) { CommandNotBuilt(ai, "nnchangecellinput"); }
void KwNNChangeToCodeIn7(Ai& ai) { CommandNotBuilt(ai, "nnchangetocodein7"); }
void KwNNTrain(Ai& ai) { CommandNotBuilt(ai, "nntrain"); }
void KwNNWorkMatrix(Ai& ai) { CommandNotBuilt(ai, "nnworkmatrix"); }
void KwNNActivateCell(Ai& ai) { CommandNotBuilt(ai, "nnactivatecell"); }
void KwNNExpandedDialog(Ai& ai) { brain::NNEDialogCreate(ai); }
void KwNNWeightsSave(Ai& ai) { CommandNotBuilt(ai, "nnweightssave"); }

}  // namespace keywords

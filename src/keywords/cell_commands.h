// Keyword commands of the cells and their networks: input codes, training lines, activation, the
// idle-tick activations, change events and the cell editor.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include "core/ai.h"

namespace keywords {

// "timeinputcode": clock time as input code of the keyword cell.
void KwTimeInputCode(Ai& ai);
// "nntraininputf7": add a training line with output code f7 to the keyword cell's training file.
void KwNNTrainInputF7(Ai& ai);
// "updatenio": event counters into the counter cells.
void KwUpdateNIO(Ai& ai);
// "cleartagonce": forget which cells ran their once-only tag.
void KwClearTagOnce(Ai& ai);
// "nneeventon": record cell change events.
void KwNNEEventOn(Ai& ai);
// "nneeventoff": stop recording cell change events.
void KwNNEEventOff(Ai& ai);
// "nneontimeron": activate cell 1505 on idle ticks.
void KwNNEOnTimerOn(Ai& ai);
// "nneontimeroff": stop activating cell 1505.
void KwNNEOnTimerOff(Ai& ai);
// "nneonloopon": activate cell 1507 on idle ticks.
void KwNNEOnLoopOn(Ai& ai);
// "nneonloopoff": stop activating cell 1507.
void KwNNEOnLoopOff(Ai& ai);
// "nnesetinputs": input code f7 into cells f9 to f10.
void KwNNESetInputs(Ai& ai);
// "sixplearnon": 6P learning on.
void KwSixPLearnOn(Ai& ai);
// "sixplearnoff": 6P learning off.
void KwSixPLearnOff(Ai& ai);
// "nnchangecellinput": input code of cell f10 into cell f9.
void KwNNChangeCellInput(Ai& ai);
// "nnchangetocodein7": network input code := f7.
void KwNNChangeToCodeIn7(Ai& ai);
// "nntrain": train a cell network from its training file.
void KwNNTrain(Ai& ai);
// "nnworkmatrix": activate the cells listed in a file.
void KwNNWorkMatrix(Ai& ai);
// "nnactivatecell": activate cell f11 (or the keyword cell).
void KwNNActivateCell(Ai& ai);
// "nnexpandeddialog": create the cell editor dialog (defined in the shell, beside the dialog).
void KwNNExpandedDialog(Ai& ai);
// "nnweightssave": save the network weights.
void KwNNWeightsSave(Ai& ai);

}  // namespace keywords

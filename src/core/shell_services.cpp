/*
 * Forwards each call to the function pointer of the same name in the given Ai's own table, read
 * afresh every time, so two Ais in one process can be connected differently.
 */
#include "core/shell_services.h"

#include "core/ai.h"

namespace core {

namespace {

void Call(void (*service)(Ai&), Ai& ai) {
  if (service != nullptr) service(ai);
}

}  // namespace

void StuffOnTimer(Ai& ai) { Call(ai.services.StuffOnTimer, ai); }
void SetInputFocus(Ai& ai) { Call(ai.services.SetInputFocus, ai); }
void AlarmListUpdate(Ai& ai) { Call(ai.services.AlarmListUpdate, ai); }
void ApplyColours(Ai& ai) { Call(ai.services.ApplyColours, ai); }
void NNWindowFonts(Ai& ai) { Call(ai.services.NNWindowFonts, ai); }
void ClearLeds(Ai& ai) { Call(ai.services.ClearLeds, ai); }
void ShowPass(Ai& ai) { Call(ai.services.ShowPass, ai); }

// Tests its pointer itself, as Call fits only services whose sole argument is the Ai. The view
// callerName is passed on uncopied, so its text must last through the call.
void NNActivateCell(Ai& ai, int cell, std::string_view callerName) {
  if (ai.services.NNActivateCell != nullptr) ai.services.NNActivateCell(ai, cell, callerName);
}
void TrainNNButton(Ai& ai) { Call(ai.services.TrainNNButton, ai); }
void StoreNNWeights(Ai& ai) { Call(ai.services.StoreNNWeights, ai); }
void SaveNNWeights(Ai& ai) { Call(ai.services.SaveNNWeights, ai); }
void BuildFileIndex(Ai& ai) { Call(ai.services.BuildFileIndex, ai); }

// The cell comes from NNECellNumber, not an argument, so set that first.
void NNEShowCell(Ai& ai) { Call(ai.services.NNEShowCell, ai); }
void NNEClearDialog(Ai& ai) { Call(ai.services.NNEClearDialog, ai); }
void NNESaveCell(Ai& ai) { Call(ai.services.NNESaveCell, ai); }

}  // namespace core

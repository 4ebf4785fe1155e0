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

}  // namespace core

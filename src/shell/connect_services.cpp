#include "shell/connect_services.h"

#include "pipeline/show_pass.h"
#include "pipeline/status_lights.h"
#include "shell/alarms.h"
#include "shell/background_tick.h"
#include "shell/input_entry.h"
#include "shell/main_window.h"

namespace shell {

void ConnectShellServices(Ai& ai) {
  ai.services.StuffOnTimer = &StuffOnTimer;
  ai.services.AlarmListUpdate = &AlarmListUpdate;
  ai.services.ApplyColours = &ApplyColours;
  ai.services.NNWindowFonts = &NNWindowFonts;
  ai.services.SetInputFocus = &SetInputFocus;
  ai.services.ClearLeds = &pipeline::ClearLeds;
  ai.services.ShowPass = &pipeline::ShowPass;
}

}  // namespace shell

/*
 * Fills the function table in ai.services, through which code that does not include the shell's
 * headers can call into the shell, pipeline, engine and keywords. Nothing is run here, the
 * addresses are just stored, so the table has to be filled before the first call goes through it.
 */
#include "shell/connect_services.h"

#include "engine/activation.h"
#include "engine/cell_network.h"
#include "engine/genetic_training.h"
#include "keywords/file_index.h"
#include "pipeline/show_pass.h"
#include "pipeline/status_lights.h"
#include "shell/alarms.h"
#include "shell/background_tick.h"
#include "shell/cell_editor.h"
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

  // The wrapper gives the slot a plain function of three arguments that passes no result back.
  ai.services.NNActivateCell = [](Ai& a, int cell, std::string_view callerName) { engine::NNActivateCell(a, cell, callerName); };
  ai.services.TrainNNButton = &engine::TrainNNButton;
  ai.services.StoreNNWeights = &engine::StoreNNWeights;
  ai.services.SaveNNWeights = &engine::SaveNNWeights;
  ai.services.BuildFileIndex = &keywords::BuildFileIndex;

  ai.services.NNEShowCell = &shell::NNEShowCell;
  ai.services.NNEClearDialog = &shell::NNEClearDialog;
  ai.services.NNESaveCell = &shell::NNESaveCell;
}

}  // namespace shell

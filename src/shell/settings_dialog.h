// The settings dialog: every setting of data/AiSettings.dat, the 28 Reply Quality sliders and the
// audio player's buttons. A control that edits a setting has the setting's record number as its id,
// so filling the dialog and saving it are loops over record numbers. The dialog is built hidden at
// start-up and shown modeless; closing it only hides it, because saving the settings reads it.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace shell {

// Control ids of the settings dialog that are not settings records.
enum SettingsControl {
  kSettingsOK = 51, kSettingsDigitRow = 83, kSettingsRQDefaults = 201, kSettingsSaveToBrain = 205,
  kSettingsRandomRQ = 206, kSettingsTrackBack = 300, kSettingsTrackStop = 301, kSettingsTrackPlay = 302,
  kSettingsTrackNext = 303, kSettingsTrackGoto = 304, kSettingsPause = 311, kSettingsSongPosition = 312,
  kSettingsUpdate = 400, kSettingsHelp = 402,
};
inline constexpr int kFirstRQSlider = 101, kLastRQSlider = 128;

// Builds the settings dialog hidden.
void OpenSettingsDialog(Ai& ai);
// Shows the settings dialog filled from the settings file; does nothing while it is open.
void ShowSettingsDialog(Ai& ai);
// True while the settings dialog is open.
bool SettingsDialogOpen(Ai& ai);
// Sets the value of a slider or scroll bar of the settings dialog.
void SetSettingsControlValue(Ai& ai, int control, int value);
// The dialog's events: close box, buttons, the Reply Quality sliders and the song position.
void SettingsHandler(Ai& ai, const platform::Event& e);
// Where one step of the song-position bar moves the player from the current position (ms):
// 10 seconds right or left (not below 0); -1 for a scroll code that moves nothing.
int SongStepPosition(int current, int scrollCode);

}  // namespace shell

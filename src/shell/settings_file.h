// Loading and saving the settings: the registers each settings record fills, and the settings
// dialog's records.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ai.h"
#include "core/settings_records.h"

namespace shell {

using core::kLastSettingsRecord;
using core::kSettingsRecordSize;
using core::kSettingsTextSize;
using core::SettingsFile;
using core::SettingsFilePath;
using core::SettingsRecord;
using core::SettingsRecordBytes;
using core::StoreSettingsTexts;
using core::StoreSettingsValues;

// The shortest interval the settings file's timer length gives at load, for the start's first
// tick; the ticks after it, and the dialog's OK, take the length as it is written.
inline constexpr int kMinTimerLength = 500;

// The timer interval a text gives when the settings are loaded: its number, or 3000 when that
// is below 500.
int TimerLengthFrom(std::string_view text);
// The timer interval a text gives on every tick and when the dialog's settings are taken: its
// number as it is, or 3000 when that is below 1 (no number, 0 or negative), which no timer takes.
int TimerLengthTaken(std::string_view text);

// Reads the settings file into the registers. A start folder without a settings file gets one,
// with the default Reply Quality weights and the other settings as they stand.
void LoadSettings(Ai& ai);
// Takes every setting from the settings dialog into the registers and the file and applies it.
void SaveSettings(Ai& ai);
// Writes every record from 1 to 225 from the registers.
bool WriteAllSettings(Ai& ai);

}  // namespace shell

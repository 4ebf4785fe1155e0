// Files the program carries inside itself and writes into a start folder that lacks them: the
// help page (core/help_page.h) and the Ai's own icon, so that every start folder has them, also
// one made by copying the programs alone.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/ai.h"

namespace core {

// The icon of the window and the tray (image/VantrelAiIcon.ico of the sources).
extern const std::string_view kAiIconBytes;
inline constexpr std::string_view kAiIconFile = "image/VantrelAiIcon.ico";   // under the start folder

// Writes the bytes to the file when there is no file of that name (a file already there is kept).
// False when it is missing and cannot be written. The bytes go beside it first and are then
// renamed, so a file cut short is never left in its place.
bool WriteWhenMissing(const std::filesystem::path& file, std::string_view bytes);
// The icon into the start folder when it is missing there.
bool InstallAiIcon(const Ai& ai);

}  // namespace core

// The settings file data/AiSettings.dat.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/ai.h"

namespace shell {

// Sets the text of each listed settings record and writes it. False when the file cannot be opened.
bool StoreSettingsTexts(Ai& ai, const std::vector<std::pair<int, std::string>>& texts);

}  // namespace shell

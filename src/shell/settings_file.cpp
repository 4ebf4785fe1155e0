#include "shell/settings_file.h"

namespace shell {

// The settings records arrive with the settings file; until then nothing is stored.
bool StoreSettingsTexts(Ai&, const std::vector<std::pair<int, std::string>>&) { return true; }

}  // namespace shell

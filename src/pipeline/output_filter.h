// The output filter that reworks the chosen reply.
#pragma once

#include <string>
#include <string_view>

#include "shell/ai.h"

namespace pipeline {

void OutputFiltre(Ai& ai, std::string_view callerName);
// The reshaped text; MiscInt holds the best match percentage afterwards.
std::string OutputFiltreFour(Ai& ai, std::string_view text, std::string_view callerName, int mode);
// The reshaped text, under 251 characters.
std::string OutputFiltreTwo(Ai& ai, std::string_view text, std::string_view callerName, int mode);

}  // namespace pipeline

// The output filter that reworks the chosen reply.
#pragma once

#include <string_view>

#include "shell/ai.h"

namespace pipeline {

void OutputFiltre(Ai& ai, std::string_view callerName);

}  // namespace pipeline

// Connects the services the shell gives the areas below it (see core/shell_services.h).
#pragma once

#include "core/ai.h"

namespace shell {

void ConnectShellServices(Ai& ai);

}  // namespace shell

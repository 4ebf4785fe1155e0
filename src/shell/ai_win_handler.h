// The event handler of the main window.
#pragma once

#include "platform/ui.h"

struct Ai;

namespace shell {

void AiWinHandler(Ai& ai, const platform::Event& e);

}  // namespace shell

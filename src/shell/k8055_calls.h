// The K8055 board at start-up and shutdown.
#pragma once

#include "core/ai.h"

namespace shell {

// Opens the board at card address 0 when UseK8055 is 1; K8055Card gets the result (-1: no board).
void K8055StartUp(Ai& ai);
// Clears every digital and analog output and closes the board, whether or not it was opened.
void K8055ShutDown(Ai& ai);

}  // namespace shell

/*
 * Opens the board if UseK8055 is 1, and at shutdown clears the outputs first, while the device
 * still takes commands.
 */
#include "shell/k8055_calls.h"

#include "core/text.h"

namespace shell {

void K8055StartUp(Ai& ai) {
  if (ai.shell.UseK8055 != 1) return;
  ai.shell.K8055Card = ai.platform.k8055().OpenDevice(0);
  Trace(ai, "AiMain...K8055 card:" + ai_text::NumText(ai.shell.K8055Card));
}

void K8055ShutDown(Ai& ai) {
  auto& board = ai.platform.k8055();
  board.ClearAllDigital();
  board.ClearAllAnalog();
  board.CloseDevice();
}

}  // namespace shell

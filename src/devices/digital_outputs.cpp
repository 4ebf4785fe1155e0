/*
 * Switches one K8055 output by the record buffer's Translation2: 13 sets channel 3, 23 clears it,
 * 19 does nothing.
 */
#include "devices/digital_outputs.h"

namespace devices {

void SetDigitalOutputs(Ai& ai) {
  const int command = ai.brain.NNExpandedFields.Translation2;
  auto& board = ai.platform.k8055();
  if (command >= 11 && command <= 18) board.SetDigitalChannel(command - 10);
  else if (command >= 21 && command <= 28) board.ClearDigitalChannel(command - 20);
}

}  // namespace devices

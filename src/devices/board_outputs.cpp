#include "devices/board_outputs.h"

#include <algorithm>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "engine/nine_digit_code.h"

namespace devices {

namespace {

constexpr int kDigitalOutCell = 1504;
constexpr int kAnalogOutCells[] = {1603, 1604};
constexpr int kDmxAllCell = 1510;
constexpr int kDmxLastCell = 1599;

// The channel value held in a cell's input code, capped at 255; false when the code is empty.
bool DmxValue(Ai& ai, int cell, int& value) {
  if (!brain::ReadCell(ai, cell)) return false;
  const auto code = ai.brain.NNExpandedFields.InputCode.view();
  if (code.empty()) return false;
  value = std::min(engine::ConvertBase2ToB10(code), 255);
  return true;
}

}  // namespace

void DigitalOutFromCell(Ai& ai) {
  brain::ReadCell(ai, kDigitalOutCell);
  const std::string code = ai.brain.NNExpandedFields.InputCode.str();
  auto& board = ai.platform.k8055();
  for (ai.shell.MiscInt = 1; ai.shell.MiscInt <= 8; ++ai.shell.MiscInt) {
    const int k = ai.shell.MiscInt;
    if (code.size() >= std::size_t(k) && code[std::size_t(k - 1)] == '1') board.SetDigitalChannel(k);
    else board.ClearDigitalChannel(k);
  }
}

void AnalogOutFromCells(Ai& ai) {
  int channel = 1;
  for (int cell : kAnalogOutCells) {
    brain::ReadCell(ai, cell);
    const int value = std::clamp(engine::Convert9bitBase2ToB10(ai.brain.NNExpandedFields.InputCode.view()), 0, 255);
    ai.platform.k8055().OutputAnalogChannel(channel++, value);
  }
}

void ScanDMXNNE(Ai& ai, int cell) {
  auto& dmx = ai.platform.dmx();
  int value = 0;
  if (cell == kDmxAllCell) {
    for (int n = 1; n <= ai.shell.DMXChannels; ++n)
      if (DmxValue(ai, kDmxAllCell + n, value)) dmx.SetData(n, value);
    return;
  }
  if (!DmxValue(ai, cell, value)) return;
  // Cell 1599 is channel 89, past the 88 channels the interface is started with: its value is
  // sent all the same (an interface that sends 88 channels keeps it until it sends more).
  if (cell > kDmxAllCell && cell <= kDmxLastCell)
    dmx.SetData(cell - kDmxAllCell, value);
  else
    ShowMsg(ai, "Invalid DMX channel", "ScanDMXNNE");
}

}  // namespace devices

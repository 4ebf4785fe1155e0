/*
 * Moves K8055 inputs into the Ai's shared registers, cells and window. The digital path writes a
 * nine-character code into a cell and may activate it. The analog path keeps maxima, block
 * averages and the previous readings; when RQWeights[9] is 1 it also goes through DrawBars, which
 * calls ReadAnalogInputsCrunch to turn movement into input or a reply. That comparison needs the
 * Prev values of the call before, so ReadAnalogInputs replaces them only after DrawBars returns.
 */
#include "devices/board_io.h"

#include <cstdlib>

#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "brain/brain_file.h"
#include "engine/activation.h"

namespace devices {

using ai_text::NumText;

namespace {

constexpr int kSmallBarLimit = 92;

// Bars of the normal display: standing on y = WinHeight - 90, 6 pixels wide, red for the kept
// value, then green for the new reading.
void DrawStandingBars(Ai& ai, platform::Canvas& canvas) {
  const auto& d = ai.devices;
  const int base = ai.shell.WinHeight - 90;
  const platform::Rgb black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0};
  const struct { int x, kept, now; } bars[] = {{7, d.AnalogA1Prev, d.AnalogA1}, {16, d.AnalogA2Prev, d.AnalogA2}};
  for (const auto& b : bars) {
    // Red goes first and green over it from the same base, so red stays visible only where the
    // kept value is higher than the new one.
    canvas.Rectangle({b.x, base - b.kept, 6, b.kept}, black, red);
    canvas.Rectangle({b.x, base - b.now, 6, b.now}, black, green);
  }
}

// Bars of the small display: horizontal, 5 pixels high at y = 33 and 38; a reading above 92 is
// halved (yellow) and, when still above 92, halved again (orange).
void DrawSmallBars(Ai& ai, platform::Canvas& canvas) {
  const auto& d = ai.devices;
  const platform::Rgb black{0, 0, 0}, red{255, 0, 0};
  const struct { int y, kept, now; } bars[] = {{33, d.AnalogA1Prev, d.AnalogA1}, {38, d.AnalogA2Prev, d.AnalogA2}};
  for (const auto& b : bars) {
    int value = b.now;
    platform::Rgb colour{0, 255, 0};
    // 150 is drawn as 75 in yellow; 200 becomes 100, still too long, and is drawn as 50 in orange.
    // Only the local copy is scaled, the register keeps the reading.
    if (value > kSmallBarLimit) {
      value /= 2;
      if (value > kSmallBarLimit) {
        value /= 2;
        colour = {250, 155, 0};
      } else {
        colour = {250, 255, 0};
      }
    }
    canvas.Rectangle({6, b.y, b.kept, 5}, black, red);
    canvas.Rectangle({6, b.y, value, 5}, black, colour);
  }
}

void DrawBars(Ai& ai) {
  auto& ui = ai.platform.ui();
  auto& sh = ai.shell;
  if (sh.CheckBox6 != 1) {
    const platform::Rect place = ui.WindowRect(sh.AiWin);
    // The window's place is refreshed before drawing because DrawStandingBars takes its base line
    // from WinHeight.
    sh.ScreenLeft = place.left;
    sh.ScreenTop = place.top;
    sh.WinWidth = place.width;
    sh.WinHeight = place.height;
    ReadAnalogInputsCrunch(ai);
    if (platform::Canvas* canvas = ui.WindowCanvas(sh.AiWin)) DrawStandingBars(ai, *canvas);
  } else {
    if (platform::Canvas* canvas = ui.WindowCanvas(sh.AiWin)) DrawSmallBars(ai, *canvas);
    // Here the bars are drawn before the board is read again, so they show the values the caller
    // prepared, including its floor of 5. The readings are taken even when there is no canvas.
    ReadAnalogInputsCrunch(ai);
  }
}

}  // namespace

void ReadAllAnalog(Ai& ai) {
  auto& board = ai.platform.k8055();
  ai.devices.AnalogA1 = board.ReadAnalogChannel(1);
  ai.devices.AnalogA2 = board.ReadAnalogChannel(2);
}

void ReadDigitalInputs(Ai& ai) {
  auto& board = ai.platform.k8055();
  std::string inputs;
  for (int channel : {3, 4, 5}) inputs += std::to_string(board.ReadDigitalChannel(channel));
  if (brain::ReadCell(ai, kDigitalInCell)) {
    // With only channel 4 reading 1, inputs is "010" and the cell gets "000000010".
    ai.brain.NNExpandedFields.InputCode = "000000" + inputs;
    brain::WriteCell(ai, kDigitalInCell);
  }
  Trace(ai, "USB K8055 D in: din:" + inputs);
  // The pause holds back only the activation: the cell already has the new code.
  if (ai.shell.USBStopDInF10ms == 1) {
    Trace(ai, "USB K8055 D inputs delayed... ");
    return;
  }
  // There is no check for a change, so an input that stays set activates the cell on every call.
  if (ai.keywords.DInActivateOn == 1 && inputs != "000") {
    ai.engine.ProcessCellNumber = kDigitalInCell;
    engine::NNActivateCell(ai, kDigitalInCell, "RecvIt...DigitalIn");
  }
}

void ReadAnalogInputs(Ai& ai) {
  auto& d = ai.devices;
  auto& count = ai.shell.EventCount;
  ReadAllAnalog(ai);
  count[157] = d.AnalogA1;
  count[158] = d.AnalogA2;
  if (d.AnalogA1 > d.AnalogA1Max) d.AnalogA1Max = d.AnalogA1;
  if (d.AnalogA2 > d.AnalogA2Max) d.AnalogA2Max = d.AnalogA2;
  count[159] = d.AnalogA1Average;
  count[160] = d.AnalogA2Average;
  ++d.AnalogSampleCount;
  if (Tracing(ai)) {
    Trace(ai, "count:" + NumText(d.AnalogSampleCount) + ", average a1:" + NumText(d.AnalogA1Average) + ", a1:" + NumText(d.AnalogA1));
    Trace(ai, "count:" + NumText(d.AnalogSampleCount) + ", average a2:" + NumText(d.AnalogA2Average) + ", a2:" + NumText(d.AnalogA2));
  }
  // The tenth call divides the sum gathered before it, then starts the next sum with its own
  // reading. With the count back at 0, nine more calls make that sum ten readings again.
  // EventCount 159 and 160 were filled above, so they show a new average one call later.
  if (d.AnalogSampleCount > 9) {
    d.AnalogA1Average = d.AnalogA1Sum / d.AnalogSampleCount;
    d.AnalogA2Average = d.AnalogA2Sum / d.AnalogSampleCount;
    d.AnalogA1Sum = d.AnalogA1;
    d.AnalogA2Sum = d.AnalogA2;
    d.AnalogSampleCount = 0;
  } else {
    d.AnalogA1Sum += d.AnalogA1;
    d.AnalogA2Sum += d.AnalogA2;
  }
  if (d.AnalogA1 < 2) d.AnalogA1 = 5;
  if (d.AnalogA2 < 2) d.AnalogA2 = 5;
  if (ai.shell.RQWeights[9] == 1) DrawBars(ai);
  d.AnalogA1Prev = d.AnalogA1;
  d.AnalogA2Prev = d.AnalogA2;
  if (ai.shell.CheckBox6 == 1) {
    if (d.AnalogA1Prev > kSmallBarLimit) d.AnalogA1Prev = kSmallBarLimit;
    if (d.AnalogA2Prev > kSmallBarLimit) d.AnalogA2Prev = kSmallBarLimit;
  }
}

std::string AnalogChangeText(int a1, int a1Prev, int a2, int a2Prev) {
  std::string text;
  // A step of 1 is ignored as jitter. The division drops the remainder: a1 going from 100 to 127
  // gives 200 + 25, "225a1", while a2 going from 50 to 51 adds nothing.
  if (std::abs(a1 - a1Prev) > 1) text = std::to_string(200 + a1 / 5) + "a1";
  if (std::abs(a2 - a2Prev) > 1) {
    if (!text.empty()) text += ' ';
    text += std::to_string(200 + a2 / 5) + "a2";
  }
  return text;
}

void ReadAnalogInputsCrunch(Ai& ai) {
  auto& d = ai.devices;
  ReadAllAnalog(ai);
  const std::string command = ai_text::LowerCase(ai.keywords.CreateAReply);
  const bool toInput = command == "analogueinputtoinput";
  if (!toInput && command != "analogueinputtooutput") return;
  ai.shell.MiscVar = AnalogChangeText(d.AnalogA1, d.AnalogA1Prev, d.AnalogA2, d.AnalogA2Prev);
  // Without movement the reply text and its quality stay as they were.
  if (ai.shell.MiscVar.empty()) return;
  if (toInput) {
    PutInInput(ai, ai.shell.MiscVar);
  } else {
    ai.pipeline.ToPrint = ai.shell.MiscVar;
    ai.pipeline.ReplyQuality = 3 * ai.shell.RQWeights[17];
  }
}

}  // namespace devices

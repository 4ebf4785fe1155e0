/*
 * Turns MIDI messages into cell activations on the GUI thread. The driver's wake posts MidiInPump
 * to the event loop; it takes messages from the queue and hands each to MidiInProc, which splits
 * it and activates a cell. InputBusy, shared with the rest of the input handling, keeps a second
 * message from starting during the first.
 */
#include "devices/midi_input.h"

#include "core/status_line.h"
#include "core/text.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"

namespace devices {

using ai_text::NumText;

namespace {

std::string Results(std::initializer_list<bool> done) {
  std::string text;
  for (bool d : done) text += NumText(d ? 0 : 1);
  return text;
}

void Status(Ai& ai, std::string_view text) {
  ai.shell.ScroleWords = text;
  Scrole(ai);
}

}  // namespace

std::string MidiInOpen(Ai& ai) {
  auto& midi = ai.platform.midi();
  const int count = midi.InputDeviceCount();
  const std::string name = count > 0 ? midi.InputDeviceName(0) : "";
  Status(ai, "RX:  MIDI:  device: " + (count > 0 ? name : std::string("NOTHING")));
  // Messages left from an earlier opening must not be handled as new ones.
  midi.queue().Clear();
  // The wake runs on the driver's thread: it only posts; the GUI thread does the work.
  platform::EventLoop& loop = ai.platform.loop();
  // The wake and the calls it posts keep this pointer, so the Ai must outlive both.
  Ai* self = &ai;
  const bool opened = count > 0 && midi.OpenInput(0, [&loop, self] { loop.Post([self] { MidiInPump(*self); }); });
  // With two devices and a successful opening this gives " 0 2 0 0 0 0", with no device " 1 0 1 1
  // 1 1".
  return NumText(count > 0 ? 0 : 1) + NumText(count) + Results({opened, opened, opened, opened});
}

std::string MidiInClose(Ai& ai) {
  const bool closed = ai.platform.midi().CloseInput();
  return Results({closed, closed, closed, closed});
}

void MidiSplitMsg(Ai& ai, std::int32_t message) {
  auto& d = ai.devices;
  // 6569104 splits into status 144, note 60 and velocity 100. A negative message leaves negative
  // remainders, hence the clamping to 0 below.
  d.MidiStatus = message % 256;
  d.MidiNote = (message / 256) % 256;
  d.MidiVelocity = message / 65536;
  if (d.MidiStatus < 0) d.MidiStatus = 0;
  if (d.MidiNote < 0) d.MidiNote = 0;
  if (d.MidiVelocity < 0) d.MidiVelocity = 0;
}

void MidiInProc(Ai& ai, std::int32_t message) {
  auto& d = ai.devices;
  auto& p = ai.pipeline;
  auto& e = ai.engine;
  p.InputBusy = 1;
  MidiSplitMsg(ai, message);
  const int cell = d.MidiStartCell + d.MidiNote;
  // The status is not tested, so a note-off activates its cell as well.
  if (d.MidiNote > 1 && cell < ai.brain.BDLastEntry) {
    e.ProcessCellNumber = cell;
    e.NNUseThisCode = engine::ConvertToBinary09(d.MidiVelocity);
    p.ToPrint = std::to_string(d.MidiStatus);
    Status(ai, "RX:  MIDI:  type:" + NumText(d.MidiStatus) + ", value:" + NumText(d.MidiVelocity) + ", in: " +
                   e.NNUseThisCode + ", ac:" + NumText(cell));
    engine::NNActivateCell(ai, cell, "MidiInProc");
    // These fields describe this message only and are emptied before the next input.
    p.ToPrint.clear();
    e.ProcessCellNumber = 0;
    e.NNUseThisCode.clear();
    ai.platform.loop().PumpPending();
  }
  p.InputBusy = 0;
}

void MidiInPump(Ai& ai) {
  auto& midi = ai.platform.midi();
  auto& queue = midi.queue();
  // PumpPending in MidiInProc can run a posted wake; InputBusy makes that inner call leave the
  // queue alone, which keeps the arrival order.
  while (ai.pipeline.InputBusy == 0) {
    const auto m = queue.Pop();
    if (!m) break;
    MidiInProc(ai, m->bytes[0] + 256 * m->bytes[1] + 65536 * m->bytes[2]);
  }
  const int dropped = queue.Overflow();
  // Reports the count only when it has changed since the last report.
  if (dropped != ai.devices.MidiDropped) {
    ai.devices.MidiDropped = dropped;
    Status(ai, "RX:  MIDI:  messages dropped (queue full):" + NumText(dropped));
  }
}

}  // namespace devices

// Typed input lines through the input driver: DisectInput and the whole stage order, on a started
// store. The input is up to four lines, typed one after the other.
// One started Ai is kept for the whole run, as a long conversation keeps it (a common libFuzzer
// practice for costly set-ups): starting the store afresh for every input cost more than the input.
// What an input leaves in the store and registers stays for the next, so a finding is replayed from
// the run's inputs in order when its single input does not show it. Only what the headless backend
// records for tests is dropped after each input (ForgetRecords), so that the run does not grow.
#include "brain/reserved_cells.h"
#include "fuzz_support.h"
#include "pipeline/input_driver.h"
#include "shell/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& t = fuzz::FuzzAi::Shared();
  Ai& ai = t.ai();
  auto& ui = t.platform().headlessUi();
  static const bool ready = [&] {
    t.OpenStore();
    shell::LoadSettings(ai);
    brain::SetSystemCells(ai);
    brain::SetDefaultCells(ai, "startup");
    ai.shell.Run = 1;
    ai.shell.AiWin = ui.OpenWindow(platform::WindowSpec{"Ai"}, nullptr);
    for (int control : {pipeline::kOutputBox, pipeline::kInputBox, 10})
      ui.AddControl(ai.shell.AiWin, platform::ControlSpec{control});
    return true;
  }();
  (void)ready;
  std::string_view text = fuzz::Text(data, size);
  for (int line = 0; line < 4 && !text.empty(); ++line) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    ui.SetText(ai.shell.AiWin, pipeline::kInputBox, text.substr(0, end));
    ai.pipeline.LastInputSeen = ui.GetText(ai.shell.AiWin, pipeline::kInputBox);   // Enter
    pipeline::Timer1(ai);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  ui.SetText(ai.shell.AiWin, pipeline::kInputBox, "");
  ai.shell.Run = 1;   // an input may end the Ai; the next one finds it running again
  t.ForgetRecords();
  return 0;
}

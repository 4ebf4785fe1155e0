// Feeds arbitrary texts, as a page in the user window's browser may send them, to the reading of
// page messages and to the browser's handler, with the firewall on and off.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/ui.h"
#include "vision/user_window_browser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::Text(data, size);
  const vision::PageMessage m = vision::ReadPageMessage(input);
  if (m.text.size() > 254) __builtin_trap();
  if (m.cell && (*m.cell < 0 || !m.text.empty())) __builtin_trap();

  static bool ready = false;
  auto& f = fuzz::FuzzAi::Shared();
  if (!ready) {
    f.SmallStore();
    ready = true;
  }
  Ai& ai = f.ai();
  for (const std::uint8_t firewall : {std::uint8_t(1), std::uint8_t(0)}) {
    ai.shell.Firewall = firewall;
    platform::Event e{platform::EventKind::Control, 0, 2, platform::kNotifyWebMessage};
    e.text = std::string(input);
    vision::BrowserHandler(ai, e);
    e.code = platform::kNotifyWebStatus;
    vision::BrowserHandler(ai, e);
  }
  ai.shell.PutInText.clear();
  ai.shell.PutInText2.clear();
  return 0;
}

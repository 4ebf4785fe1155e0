// The embedded browsers of the user window: their status texts and what their pages send.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/ai.h"
#include "platform/ui.h"

namespace vision {

// The address a browser opens when its cell names none.
inline constexpr std::string_view kBrowserHomePage = "about:blank";

// A message a page sent to the program: "aicell" and a number asks for that cell to be activated;
// any other text is input.
struct PageMessage {
  std::optional<int> cell;   // set for "aicell N" (N may be any number; it is checked later)
  std::string text;          // the input text, trimmed and cut to 254 characters
};
PageMessage ReadPageMessage(std::string_view message);

// A browser's event: its status text, or a message from its page. A page is input from outside:
// its text goes in as outside input, and it activates a cell only with the firewall off.
void BrowserHandler(Ai& ai, const platform::Event& e);

}  // namespace vision

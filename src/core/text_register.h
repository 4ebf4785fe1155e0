// Setting a text register (a 255-byte text field's text: at most 254 characters) from a text, as
// `reg = Cut254(text)` does, without making a copy of the text first.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/text.h"

namespace ai_text {

// The text's first 254 characters into the register's own room. A text that views the register
// itself is taken as it is.
inline void SetCut254(std::string& reg, std::string_view text) { reg.assign(text.substr(0, kMaxText)); }
inline void SetCut254(std::string& reg, const char* text) { SetCut254(reg, std::string_view(text)); }
// Cuts a text to what a register holds, where it lies.
inline void CutTo254(std::string& text) {
  if (text.size() > kMaxText) text.resize(kMaxText);
}
// The register set to the parts one after another, cut to 254 characters, in its own room: for
// lines made on every input. No part may view the register itself.
inline void SetJoinedCut254(std::string& reg, std::initializer_list<std::string_view> parts) {
  reg.clear();
  for (const std::string_view part : parts) reg.append(part);
  CutTo254(reg);
}
// A text made for the register is cut where it lies and moved in.
inline void SetCut254(std::string& reg, std::string&& text) {
  CutTo254(text);
  reg = std::move(text);
}

}  // namespace ai_text

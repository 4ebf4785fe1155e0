#include "core/put_in_input.h"

#include "core/text.h"

namespace {

void PutInSlot(Ai& ai, std::string_view text, bool fromUser, bool fromOutside) {
  auto& sh = ai.shell;
  if (sh.PutInText.empty()) {
    sh.PutInText = ai_text::Cut254(text);
    sh.PutInFromUser = fromUser;
    sh.PutInFromOutside = fromOutside;
  } else {
    sh.PutInText2 = ai_text::Cut254(text);
    sh.PutInFromUser2 = fromUser;
    sh.PutInFromOutside2 = fromOutside;
  }
}

}  // namespace

void PutInInput(Ai& ai, std::string_view text, bool fromUser) { PutInSlot(ai, text, fromUser, false); }

void PutInInputFromOutside(Ai& ai, std::string_view text) { PutInSlot(ai, text, false, true); }

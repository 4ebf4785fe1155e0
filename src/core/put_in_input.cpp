#include "core/put_in_input.h"

#include "core/text.h"

void PutInInput(Ai& ai, std::string_view text, bool fromUser) {
  auto& sh = ai.shell;
  if (sh.PutInText.empty()) {
    sh.PutInText = ai_text::Cut254(text);
    sh.PutInFromUser = fromUser;
  } else {
    sh.PutInText2 = ai_text::Cut254(text);
    sh.PutInFromUser2 = fromUser;
  }
}

#include "shell/input_entry.h"

namespace shell {

void PutInInput(Ai& ai, std::string_view text, bool fromUser) {
  auto& sh = ai.shell;
  if (sh.PutInText.empty()) {
    sh.PutInText = text;
    sh.PutInFromUser = fromUser;
  } else {
    sh.PutInText2 = text;
    sh.PutInFromUser2 = fromUser;
  }
}

}  // namespace shell

#include "core/put_in_input.h"

#include "core/status_line.h"
#include "core/text.h"

namespace {

void PutInSlot(Ai& ai, std::string_view text, bool fromUser, bool fromOutside) {
  auto& sh = ai.shell;
  if (sh.PutInText.empty()) {
    sh.PutInText = ai_text::Cut254(text);
    sh.PutInFromUser = fromUser;
    sh.PutInFromOutside = fromOutside;
  } else {
    // Two texts wait at most: a third takes the second one's place. That one is lost, and a line
    // a linked Ai sent faster than this one takes its inputs is lost with it, so say so.
    if (!sh.PutInText2.empty()) {
      sh.ScroleWords = ai_text::Cut254("PUT: IN:    not taken, a newer input took its place: " + sh.PutInText2);
      Scrole(ai);
    }
    sh.PutInText2 = ai_text::Cut254(text);
    sh.PutInFromUser2 = fromUser;
    sh.PutInFromOutside2 = fromOutside;
  }
}

}  // namespace

void PutInInput(Ai& ai, std::string_view text, bool fromUser) { PutInSlot(ai, text, fromUser, false); }

void PutInInputFromOutside(Ai& ai, std::string_view text) { PutInSlot(ai, text, false, true); }

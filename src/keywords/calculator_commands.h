// Keyword commands that compute a value from the reply and SwopVar: whole-number arithmetic and
// comparisons, binary codes, a random number, the clock plus minutes, text reversal and the stream
// cipher.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace keywords {

// "minutesadd": clock time plus the minutes in the reply text.
void KwMinutesAdd(Ai& ai);
// "reverse": reverse the reply text (mode f1).
void KwReverse(Ai& ai);
// "encript": encipher the reply text with the key in f7.
void KwEncript(Ai& ai);
// "rand": message with a random number 1 to 9.
void KwRand(Ai& ai);
// "f7tobase10": binary text f7 to a number in MiscInt.
void KwF7ToBase10(Ai& ai);
// "sum": arithmetic on SwopVar and the reply (f1 operation).
void KwSum(Ai& ai);

}  // namespace keywords

// Minimal bodies until this work is built.
#include "keywords/download.h"

namespace keywords {

void SecondPartDLFCall([[maybe_unused]] Ai& ai) {}

void BigVarTwoSetUp([[maybe_unused]] Ai& ai) {}

}  // namespace keywords

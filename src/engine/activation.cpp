#include "engine/activation.h"

#include "shell/text.h"

namespace engine {

// The cell engine arrives later; until then an activation is only traced.
void NNActivateCell(Ai& ai, int cell, std::string_view callerName) {
  Trace(ai, "NNActivateCell...cell:" + ai_text::NumText(cell) + " caller: " + std::string(callerName));
}

}  // namespace engine

#include "keywords/keywords.h"

namespace keywords {

// The keyword commands arrive with the keyword work; until then no command runs.
void Keywords(Ai&) {}

}  // namespace keywords

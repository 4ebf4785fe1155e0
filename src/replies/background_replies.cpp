// Minimal bodies until this work is built.
#include "replies/background_replies.h"

namespace replies {

void DTLearning([[maybe_unused]] Ai& ai) {}

}  // namespace replies

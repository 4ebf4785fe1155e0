#include "replies/nne_methods.h"

namespace replies {

// These reply methods arrive with the reply methods' work.
void NNEProcess(Ai&) {}
void NNEBackward(Ai&) {}
void NNECellNumbersAt1(Ai&) {}
void DeeperThought(Ai& ai) { ai.replies.SCAsNumber = 0; }
void DID(Ai&, int) {}
void RASThread(Ai&) {}

}  // namespace replies

#include "replies/six_points.h"

namespace replies {

// The 6P lists arrive with the reply methods.
void NNETF(Ai&) {}
void NNE6Process(Ai&) {}
void NNE6pWriteMatrixFile(Ai&) {}
void New6pMethod(Ai&) {}
void NNETFWordsFind(Ai&) {}

}  // namespace replies

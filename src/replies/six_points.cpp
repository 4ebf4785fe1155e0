#include "replies/six_points.h"

namespace replies {

// The 6P lists arrive with the reply methods.
void NNETF(Ai&) {}

}  // namespace replies

#include "replies/nne_methods.h"

namespace replies {

// This reply method arrives with the reply methods' work.
void RASThread(Ai&) {}

}  // namespace replies

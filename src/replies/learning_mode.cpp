#include "replies/learning_mode.h"

namespace replies {

// Learning Mode arrives with the reply methods.
void LearningPutInTF(Ai&) {}

}  // namespace replies

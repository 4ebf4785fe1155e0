#include "vision/talking_face.h"

namespace vision {

// The face arrives with the vision area.
void TalkFaceStart(Ai&) {}

}  // namespace vision

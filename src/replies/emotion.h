// The Emotion reply method.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace replies {

// The emotion reply: sets ReplyQuality to RQ weight 10 and returns the reply that the emotion
// cell 935 leaves.
std::string EmotionResponse(Ai& ai, std::string_view callerName);
// The emotion method: fills slot 13 with RQ weight 10, or appends "EM ".
void EmotionFound(Ai& ai);

}  // namespace replies

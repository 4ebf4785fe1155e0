#include "replies/emotion.h"

#include "engine/activation.h"

namespace replies {

// The emotion level of the cell arrives with the reply methods; until then the cell is activated
// with the code it holds.
std::string EmotionResponse(Ai& ai, std::string_view) {
  constexpr int kEmotionCell = 935;
  ai.pipeline.ReplyQuality = ai.shell.RQWeights[20];
  engine::NNActivateCell(ai, kEmotionCell, "EmotionResponse");
  return ai.pipeline.ToPrint;
}

// The emotion method arrives with the reply methods.
void EmotionFound(Ai&) {}

}  // namespace replies

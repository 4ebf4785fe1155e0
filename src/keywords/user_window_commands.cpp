#include "keywords/user_window_commands.h"

#include "vision/talking_face.h"
#include "vision/user_window.h"
#include "vision/vision_scan.h"

namespace keywords {

void KwUWSave(Ai& ai) {
  const brain::BrainCell& cell = ai.brain.NNExpandedFields;
  vision::UWSave(ai, cell.Translation1, cell.Translation7.str(), cell.Translation8.str(), cell.Translation9.str(),
                 cell.Translation10.str(), cell.Translation11.str());
}

void KwFace(Ai& ai) { vision::FaceCommand(ai); }
void KwFaceOn(Ai& ai) { vision::FaceOnCommand(ai); }
void KwFaceOff(Ai& ai) { vision::FaceOffCommand(ai); }

// A nine-block scan; ToPrint and ReplyQuality stay as the scan left them, the keyword's reply.
void KwNNEScanImage(Ai& ai) {
  ai.vision.VisionScan = 1;
  vision::NNEVisionScan(ai);
}

}  // namespace keywords

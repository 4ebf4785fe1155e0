/*
 * Thin handlers that hand keyword commands to the vision routines. Some pass fields of the cell in
 * the record buffer, so that buffer must hold the keyword cell when they run; Keywords reads it
 * there before its walk. The others pass only the Ai object.
 */
#include "keywords/image_link_commands.h"

#include "vision/image_change_packets.h"
#include "vision/image_sound.h"
#include "vision/location_map.h"

namespace keywords {

void KwImageAudio(Ai& ai) {
  const auto& cell = ai.brain.NNExpandedFields;
  vision::ImageAudio(ai, cell.Translation1, cell.Translation9.str(), cell.Translation10.str());
}
void KwImagePlay(Ai& ai) { vision::ImagePlay(ai); }
void KwImageChangeSend(Ai& ai) { vision::ImageChangeSend(ai, ai.brain.NNExpandedFields.Translation1); }
void KwImageAnalog(Ai& ai) {
  const auto& cell = ai.brain.NNExpandedFields;
  // Field 3 goes in ahead of field 2.
  vision::ImageAnalog(ai, cell.Translation1, cell.Translation3, cell.Translation2, cell.Translation4, cell.NodeToCell[0]);
}
void KwImageAnalogReset(Ai& ai) {
  const auto& cell = ai.brain.NNExpandedFields;
  vision::ImageAnalogReset(ai, float(cell.Translation2), float(cell.Translation3));
}
void KwMapShow(Ai& ai) { vision::MapShowCommand(ai); }
void KwMapCreate(Ai& ai) { vision::MapCreateCommand(ai); }
void KwMapPlace(Ai& ai) { vision::MapPlaceCommand(ai); }

}  // namespace keywords

// The field and node-word tags arrive with their own work; until then they change nothing.
#include "engine/field_tags.h"

namespace engine {

void NNETagsWords(Ai&) {}
void NNETagsNodeWords(Ai&) {}
void NNETagsNodeWordsCell(Ai&) {}
std::string NNETagsF7Cell(Ai&) { return std::string(); }
std::string NNETagsF8Cell(Ai&) { return std::string(); }
std::string NNETagsF9Cell(Ai&) { return std::string(); }
std::string NNETagsF10Cell(Ai&) { return std::string(); }
std::string NNETagsF11Cell(Ai&) { return std::string(); }
std::string NNETagsF12Cell(Ai&) { return std::string(); }
void NNETagsToPrintField(Ai&, std::string_view) {}
int NNETagsF7IfoAbove(Ai&) { return 0; }
int NNETagsF8IfoBelow(Ai&) { return 0; }
std::string NNETagsTagFile(Ai&) { return std::string(); }

}  // namespace engine

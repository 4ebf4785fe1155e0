#include "brain/translation_file.h"

#include "brain/brain_file.h"
#include "shell/text.h"

namespace brain {

// A plain scan of the default range; the caller-name ranges and the second pass over the cells
// added since the last sort come with the full word store.
int LookInTFFor(Ai& ai, std::string_view word, std::string_view callerName) {
  auto& b = ai.brain;
  Trace(ai, "LookInTFFor...called from: " + std::string(callerName) + ", looking for: " + std::string(word));
  b.StagingFields[2] = std::string(word);
  b.IsItInTF = 0;
  b.FromTFCell = 0;
  ReadCell(ai, kHeaderCell);
  b.BrainSize = b.NNExpandedFields.NodeToCell[0];
  const int first = b.TFSearchMode == 2 ? 800 : b.TFSearchMode == 3 ? kFirstTFCell : 2;
  for (int n = first; n <= b.BrainSize; ++n) {
    if (!ReadCell(ai, n)) break;
    if (b.NNExpandedFields.Translation6 == b.StagingFields[2]) {
      b.IsItInTF = 1;
      b.FoundCell = b.FromTFCell = n;
      break;
    }
  }
  b.TFSearchMode = 0;
  return b.IsItInTF;
}

}  // namespace brain

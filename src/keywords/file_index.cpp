// Minimal body until the file tools land.
#include "keywords/file_index.h"

namespace keywords {

void BuildFileIndex(Ai& ai) { Trace(ai, "BuildFileIndex"); }

}  // namespace keywords

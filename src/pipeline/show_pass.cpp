#include "pipeline/show_pass.h"

namespace pipeline {

// The count is kept; drawing it in the main window arrives with the stage order.
void ShowPass(Ai& ai) {
  ++ai.pipeline.PassCount;
  ai.shell.EventCount[57] = ai.pipeline.PassCount;
}

}  // namespace pipeline

#include "pipeline/output_filter.h"

namespace pipeline {

// The output filter arrives with the stage order; until then the chosen reply goes out as it is.
void OutputFiltre(Ai&, std::string_view) {}

}  // namespace pipeline

// The input-parameters reply method: the subject, question word, verbs, adjective and number of
// the input, scored by the short-term memory, then chained text searches for a reply.
#pragma once

#include "pipeline/parameter_registers.h"
#include "core/ai.h"

namespace pipeline {

// Fills ParameterStates and ParameterScores from the input, runs the searches and leaves the
// reply in ToPrint and its quality in ReplyQuality (empty and 0 when there is none).
int Parameters(Ai& ai);

}  // namespace pipeline

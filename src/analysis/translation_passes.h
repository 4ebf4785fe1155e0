// The Translation File passes over the input words and their reply tags.
#pragma once

#include "analysis/patterns.h"
#include "core/ai.h"

namespace analysis {

// The Translation File pass: leaves its reply in ToPrint and ReplyQuality; may set BrainMode,
// ACCell and PatternCount.
void TransInputUsingTF(Ai& ai);
// The question-noun-verb pass: its answer in StageOutputs[6], its quality in ReplyQuality.
void ThirdPassTF(Ai& ai);
// The Reply Quality the digit after "<rq:" in FromTFTags gives; replyQuality when there is none.
int RQFromTag(Ai& ai, int replyQuality);

}  // namespace analysis

// Learning Mode.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace replies {

// Stores the Learning Mode answer to the previous question; run before the input is processed.
void LearningPutInTF(Ai& ai);
// Store the answer to the Learning Mode question named in LMState.
void LMAdd_n3q(Ai& ai);
void LMAdd_n4q(Ai& ai);
void LMAdd_n7q(Ai& ai);
// The web look-up of LMAWord through the set-up cell; may fill slot 16.
void LMAutoLearning(Ai& ai, int cell, std::string_view callerName);
// The Learning Mode step; fills slots 16 and 19.
void LearningEngram(Ai& ai);
// Asks for the description of the word at the first "#" of the sentence code, unless a Learning
// Mode question is pending: the question of cell 922, quality RQ weight 2.
void LMDescribeWord(Ai& ai);

}  // namespace replies

// The word store: every cell word in one blank-separated text, so a known-word test is one search.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// Rebuilds WordStore from the word cells (cell 1's Node02ToCell to Node01ToCell), lower case.
// Leaves the last cell read in the record buffer.
void BigVarTwoSetUp(Ai& ai);

// The words of the sentence, lower case, that are cell words, each followed by a blank, in
// sentence order; "" (with a message) for a sentence over 250 characters. The store is rebuilt
// first when it is empty or a cell word changed since it was built.
std::string CheckWordsBigVar(Ai& ai, std::string_view sentence);

}  // namespace keywords

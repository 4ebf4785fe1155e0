// The 6P learning services: the input word cells for the 6P association, the word-type filter of
// the reply methods that answer with cell words, and the "6P learn" pass that links cells whose
// word occurs in another cell's description text.
#pragma once

#include <cstdint>

#include "core/ai.h"

namespace replies {

inline constexpr int kExcludedTypesCell = 924;

// Records cell as the cell of input word position and adds it to the 6P matrix list.
void NNETF(Ai& ai, int position, int cell);
// 1 when cells of word type t are left out of replies (a fixed type, or one listed with blanks
// around it in ExcludedTypes), else 0.
std::int32_t IsExcludedWordType(const Ai& ai, std::int32_t t);
// Loads ExcludedTypes from field 11 of cell 924 (empty when that field holds 200 characters or
// more).
void LoadExcludedTypes(Ai& ai);
// The "6P learn" pass over the cells of cell 1's range: a cell whose word follows a blank in
// another cell's description text gets a link to that cell at node 6, or at node 5 when node 6 is
// taken. Pumps window messages after every cell; ends when the input box changes or Enter or "OK"
// is pressed (which is then held for the next tick of the input driver).
void NNETFWordsFind(Ai& ai);

}  // namespace replies

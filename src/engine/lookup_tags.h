// Look-up, grammar and filter tags: ToPrint as a word to look up, a sentence to reshape or a list
// of words to filter. Each handler reads the tag being run from NNETagStr01.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace engine {

inline constexpr int kLookupAddTemplateCell = 1617;

// "<grammar:2>": ToPrint through the fourth output filter (mode 6), SwopVar the match percentage;
// any other argument: ToPrint through the second output filter (mode 0). Both lower-cased.
void NNETagsGrammar(Ai& ai, std::string_view tag);
// Every tag holding "lookup": "<lookup-ac>" (the word's cell as next and target cell),
// "<lookup-ac-add>" (the same, making a cell from template 1617 for a word that has none),
// "<lookup-cell>" and "<lookup:N>" (the target cell of the field tags).
void NNETagsLookUp(Ai& ai);
// IsItInTF for the trimmed ToPrint; when found, NextCellNumber and ToPrintTargetCell are its cell.
int NNELookUpNum(Ai& ai);
// ToPrintTargetCell from the cell number in ToPrint, or else from the cell of its word.
void NNETagsLookUpCell(Ai& ai);
// "<lookup:N>": ToPrintTargetCell = N (a number outside the store is refused).
void NNETagsLookUpNumber(Ai& ai);
// "<filter:1>" to "<filter:4>": ToPrint's words kept by the input code's digits, by the position
// of the cell's sentence code in the input, by the words let through last time, or QTFQuery.
void NNETagsFilter(Ai& ai);

}  // namespace engine

// The Emotion reply method: every word cell counts how often it was heard ("<f:n>" in its tag
// field); the highest count above the stored level becomes the mood and enters a nine-cell history
// (cell 935); words pushed out of it become common words (cell 860) that no longer move the mood.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace replies {

inline constexpr int kEmotionHistoryCell = 935;
inline constexpr int kCommonWordsCell = 860;
inline constexpr int kEmotionOutputCell = 1614;
inline constexpr int kEmotionReplyCell = 1615;

// The emotion method of every input: raises the counters of the input's word cells, moves the
// level and history, and fills slot 13 with RQ weight 10 (a lever reply or a rephrase), or appends
// "EM ". Leaves ToPrint empty and ReplyQuality 0.
void EmotionFound(Ai& ai);
// The tag field with its counter raised by one, the counter first. MiscInt rises to the new count
// when that is larger. A count of 100 or more is dropped (the next raise starts again at 1).
std::string EmotionFTag(Ai& ai, std::string_view field);
// Pushes cell into the history of cell 935 with the level; the cell that dropped out of node 9, or
// 0 when none did or the cell was already there. The history is changed where it lies: the record
// buffer is left as it was.
int EmotionHistoryAdd(Ai& ai, int level, int cell);
// The input with each noun and verb replaced by the next cell of its type after it. An empty
// rephrase leaves the record buffer holding the cell read last, as after reading each; another
// leaves the buffer as it was, for a caller that reads a cell into it next.
std::string RephraseByType(Ai& ai);
// The reply when no method answered: cell 935 activated with the level as its input code; sets
// ReplyQuality to RQ weight 10.
std::string EmotionResponse(Ai& ai, std::string_view callerName);

}  // namespace replies

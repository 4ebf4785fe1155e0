// The subjects of the conversation: the word the short-term memory keeps coming back to, the
// subject cells 841 to 859 and their subject file, and the new-subject cells 860 to 900.
#pragma once

#include <string>

#include "core/ai.h"

namespace analysis {

inline constexpr int kSubjectNounCell = 835;
inline constexpr int kSubjectVerbCell = 836;
inline constexpr int kSubjectKnownCell = 837;
inline constexpr int kSubjectQuestionCell = 838;
inline constexpr int kMemoryScanRejectCell = 839;
inline constexpr int kFirstSubjectNewCell = 860;
inline constexpr int kLastSubjectNewCell = 900;

// Picks as subject the input word found in most stored inputs, looks it up in the subject cells
// and otherwise comments on it or asks about it; reply in ToPrint and ReplyQuality. STMMatchFlag
// is 1 when no reply of its own was made.
void ScanDataStore(Ai& ai);
// Looks SubjectWord up in the subject cells 841 to 859; returns the reply of the last cell found
// (empty when none). Sets SubjectFoundFlag, and activates the last cell found with f2 = 3. When
// a cell holds the word, the record buffer is left holding cell 859, as after reading each cell;
// when none does, the buffer is left as it was.
std::string Subject(Ai& ai);
// Answers from the subject file: the first line whose subject words hold SubjectWord, unless
// that subject was the last one answered from the file.
void SubjectFileRead(Ai& ai);
// Activates the cell among 860 to 900 whose word list holds most input words (ties to the higher
// cell) and puts its reply into candidate slot 8, or 6 when 8 is taken.
void SubjectNew(Ai& ai);

}  // namespace analysis

// The cell-network reply methods.
#pragma once

#include <string>
#include <vector>

#include "core/ai.h"

namespace replies {

// The input's code through the cell lists named by f8, f9 and f10 of cell 919, at most once per
// input (DoPOnce): slot 13 with whatever quality the activated cells set (RQ weight 22 switches it).
void NNEProcess(Ai& ai);
// The words of the cells linking back to the cells of the subject and the first verb (or the
// adjective): slot 15 (RQ weight 24), or "NNEB ".
void NNEBackward(Ai& ai);
// The key word of the input by word type into MiscVar (empty when there is none).
void WordFind(Ai& ai);
// The key word's cell activated with the input's code; the words of the nodes it switched on:
// slot 17 (RQ weight 25), or "NNEC ".
void NNECellNumbersAt1(Ai& ai);
// Deeper Thought: slot 20 (RQ weight 22), or "DT "; sets SCAsNumber to 0 at its end.
void DeeperThought(Ai& ai);
// The input code of Deeper Thought from the sentence number: halved while above 511, nine digits.
std::string SentenceNumberCode(int sentenceNumber);
// Dig In Deeper from the start cell (below 2: the first input word cell): slot 21 (RQ weight 26),
// or "DID ".
void DID(Ai& ai, int startCell);
inline constexpr int kMaxDIDPhrases = 56;
// Keeps a non-empty phrase of a DID pass: a new entry while fewer than 56 are kept, else over the last.
void StoreDIDPhrase(std::vector<std::string>& phrases, const std::string& phrase);
// The longest kept phrase; the first of equal length wins.
std::string LongestDIDPhrase(const std::vector<std::string>& phrases);
// The RAS method on the calling thread: slot 7.
void RASThread(Ai& ai);

}  // namespace replies

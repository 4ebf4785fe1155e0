// Context words: the words of the current input that matter for finding related text (input words
// whose word-type letter the pattern of cell 911 selects, the words of the cells they link to,
// unknown words and the remembered subject words), and the scoring of text lines by them.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace brain {
class CellScan;
}

namespace keywords {

inline constexpr int kConControlCell = 911;       // f1 mode, f7 letter pattern, f9 index, f10 summary
inline constexpr int kSentenceMemoryCell = 1606;  // f7, f8: the remembered subject words
inline constexpr int kMaxConWords = 99;

// Collects the context words of the current input into CONWords; the summary goes into f10 of
// cell 911 and onto the status line. Leaves cell 911 in the record buffer.
void ConnectionsSetUp(Ai& ai);
// The same with the cells read through `scan`: cell 911 is the cell it read last, loaded into the
// record buffer when it settles (a later read through it takes its place there).
void ConnectionsSetUp(Ai& ai, brain::CellScan& scan);
// Adds the cell word (f6) of a cell; cell 0 adds nothing.
void CONAddWord(Ai& ai, int cell);
// Scores a line by the context words it holds as whole words; keeps it in CONSummary (and the
// score in CONCount) when it beats the best so far.
void CONScoreLine(Ai& ai, std::string_view line);
// The best line of all files listed in the index file ("" when no line holds a context word).
// An option of -1 is the "filessafe" form.
std::string ConnectionsFiles(Ai& ai, std::string_view indexFile, int option);

// "fileconnections": collects the context words again and answers with the best line of the files
// listed in f9 (or f9 of cell 911).
void FileConnections(Ai& ai);

}  // namespace keywords

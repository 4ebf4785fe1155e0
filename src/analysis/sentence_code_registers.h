// Registers of the sentence codes and of the analysis stages the input driver resets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace analysis {

struct SentenceCodeRegisters {
  // Sentence codes of the input.
  std::string STOutputCodes;      // two-letter codes, each with ":" + word position + ":"
  std::string STMSentenceCode;    // copy of SentenceCode kept with the input
  std::string STWord1;            // the word that got the fallback code OW
  std::string STWord2;            // the word that got the fallback code OV
  std::array<std::string, 4> Noun{};      // [0]/[2] subject word and position, [1]/[3] object
  std::array<int, 3> STCodeCounts{};      // [1] lever sum, [2] number of levers counted

  // Work texts of the Translation File passes and the sentence-code functions.
  std::array<std::string, 22> StageOutputs{};

  // Per-input registers of the analysis stages that the input driver resets.
  int ACCell = 0;
  int QNVFound = 0;
  int PatternCount = 0;
  std::string PattenString;
  std::string STMLastMatch;
  int STMTickCount = 0;
  int SkipRAS = 0;
  int PRWordAfterFlag = 0;
  int BrainMode = 0;              // 7 = echo mode
  std::string NextPutIn;          // text to queue as the next input after the reply

  // The cells the sentence-type scan last found by their words, and what it looked for: the
  // same look-ups find the same cells while the word index counts no word change of a cell
  // between the first and the last cell scanned since `stamp`.
  struct STWordScan {
    bool valid = false;
    std::uint64_t stamp = 0;
    std::vector<std::int64_t> bounds;   // first and last cell of each scan range
    std::string codeList, trimmedCode;
    std::vector<int> cells;             // as found, not sorted
  } STWordCells;
};

}  // namespace analysis

// The reply being built and the words of the current input, as the pipeline's stages share them.
#pragma once

#include <array>
#include <string>

namespace pipeline {

inline constexpr int kMaxInputWords = 49;   // string5 positions 1..49

struct ReplyTextRegisters {
  std::string ToPrint;       // the reply being built or chosen
  int ReplyQuality = 0;      // its quality
  std::string SentenceCode;  // one letter per input word; letter n belongs to string5[n]
  std::array<std::string, kMaxInputWords + 1> string5{};   // the input words, positions 1..49
  std::string NoOutputList;  // each reply method without a reply appends its tag and a blank
};

}  // namespace pipeline

// Registers of the subject of the conversation.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace analysis {

inline constexpr int kFirstSubjectCell = 841;
inline constexpr int kLastSubjectCell = 859;

struct SubjectRegisters {
  std::string STMPreviousMatch;    // the subject the memory scan chose before the last one
  std::string SubjectWord;         // the subject with one blank on each side, for whole-word tests
  std::uint8_t SubjectFoundFlag = 0;   // 1 when the last look-up found a subject cell
  std::array<std::uint8_t, kLastSubjectCell - kFirstSubjectCell + 2> SubjectHits{};   // 1..19
  std::string SubjectText;         // reply of the last subject cell found
  std::string SubjectFileName;     // the subject file named by the last subject cell found
  std::string SubjectFileLastWord; // the subject last answered from the file
  std::string FocusWord;           // the subject, when it is a known word
};

}  // namespace analysis

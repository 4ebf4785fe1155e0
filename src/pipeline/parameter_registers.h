// Registers of the input-parameters reply method.
#pragma once

#include <array>
#include <string>

namespace pipeline {

inline constexpr int kParameterSlots = 17;   // slots 0..16; 1..15 are used
inline constexpr int kParameterWordList = 40;

struct ParameterRegisters {
  std::array<std::string, kParameterSlots> ParameterStates{};
  std::array<int, kParameterSlots> ParameterScores{};
  std::string LastSubjectWord;   // slot 1 of the previous input
  int LastSubjectScore = 0;
  std::string LastParamResult;   // the previous result text
};

}  // namespace pipeline

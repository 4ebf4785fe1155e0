// The tag interpreter: runs the tag program of the activated cell (the record in the buffer) once
// per activation cycle. Tags stand between "<" and ">"; every row of the tag table whose text the
// tag contains fires, in table order, so one tag can fire several rows.
#pragma once

#include <string_view>
#include <vector>

#include "core/ai.h"

namespace engine {

// Steps (characters scanned, fields and files jumped into included) allowed in one run.
inline constexpr int kMaxTagSteps = 500;

void NNETags(Ai& ai);

// The texts of the tag table, in the order they are tested (for the cell editor's tag list).
std::vector<std::string_view> TagTableTexts();

}  // namespace engine

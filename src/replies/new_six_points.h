// The second 6P method: the cells after a first word cell laid out as hexagonal rings around it;
// the reply is walked from the first cell towards the second, one word per word type.
#pragma once

#include <vector>

#include "core/ai.h"

namespace replies {

inline constexpr int kSixPHistoryCell = 1041;   // the reply history of slot 14
inline constexpr int kSixPRings = 26;

// Where cell b lies around cell a: ring 1.. and direction 1..6 (NW, SW, S, SE, NE, N); ring 0
// when no ring up to 26 holds b or b is not after a.
struct RingPlace {
  int ring = 0;
  int direction = 0;
};
RingPlace FindRingPlace(int a, int b);
// The cells a walk from a in the given ring and direction visits, ring 1 outward.
std::vector<int> RingWalk(int a, RingPlace place);

// Fills slot 14 (only when empty) at RQ weight 23 from the last 6P pair (NNE6PWord1,
// NNE6PWord2), writes its output and excluded words into cell 1041, or adds "6P2 " to
// NoOutputList.
void New6pMethod(Ai& ai);

}  // namespace replies

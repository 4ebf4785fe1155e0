// Registers of the counter mirror: what each counter cell was last seen to hold.
#pragma once

#include <array>
#include <cstdint>

namespace pipeline {

inline constexpr int kMirroredCounters = 175;

struct EventCountRegisters {
  // Counter k's cell held the code of MirroredCounts[k] in both code fields while the store's
  // version of that cell was MirroredVersions[k] (0: not known). A counter whose value and cell
  // version are unchanged needs no look at its cell.
  std::array<int, kMirroredCounters + 1> MirroredCounts{};
  std::array<std::uint64_t, kMirroredCounters + 1> MirroredVersions{};
};

}  // namespace pipeline

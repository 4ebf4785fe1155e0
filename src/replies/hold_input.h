// The 6P searches pump window messages while they run; input put in meanwhile waits for the input
// driver's next tick instead of starting inside the search.
#pragma once

#include <cstdint>

#include "core/ai.h"

namespace replies {

// Marks the input driver busy for the life of the object (the driver then holds Enter for its
// next tick) and restores the mark afterwards.
class HoldInput {
 public:
  explicit HoldInput(Ai& ai) : busy_(ai.pipeline.InputBusy), was_(busy_) { busy_ = 1; }
  ~HoldInput() { busy_ = was_; }
  HoldInput(const HoldInput&) = delete;
  HoldInput& operator=(const HoldInput&) = delete;

 private:
  std::uint8_t& busy_;
  std::uint8_t was_;
};

}  // namespace replies

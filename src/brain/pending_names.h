// The cells whose own training-file names the start after a sort has still to write: a bit per
// cell (see sort_names.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brain {

class PendingNames {
 public:
  bool empty() const { return left_ == 0; }
  std::int64_t size() const { return left_; }
  // Asked before every cell read: a look at one bit, nothing when none is pending.
  bool Has(int n) const {
    if (left_ == 0 || n < 0) return false;
    const std::size_t w = std::size_t(n) >> 6;
    return w < bits_.size() && ((bits_[w] >> (n & 63)) & 1) != 0;
  }
  void Add(int n);
  void Remove(int n);
  // The lowest cell still pending, 0 when none.
  int First();
  void Clear();

 private:
  std::vector<std::uint64_t> bits_;
  std::size_t from_ = 0;   // no bit is set in the words below this one
  std::int64_t left_ = 0;
};

}  // namespace brain

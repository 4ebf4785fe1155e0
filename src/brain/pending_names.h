// The cells whose training-file names a sort, or the start after it, has still to write: a bit per
// cell, all of one kind at a time (see sort_names.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brain {

class PendingNames {
 public:
  // What the pending cells are to be named: the full path of their own file (a start-up sort), or
  // their own name (the start after a sort).
  enum class Kind { kOwn, kFullPath };

  bool empty() const { return left_ == 0; }
  std::int64_t size() const { return left_; }
  Kind kind() const { return kind_; }
  // Asked before every cell read: a look at one bit, nothing when none is pending.
  bool Has(int n) const {
    if (left_ == 0 || n < 0) return false;
    const std::size_t w = std::size_t(n) >> 6;
    return w < bits_.size() && ((bits_[w] >> (n & 63)) & 1) != 0;
  }
  // Adds n, of the kind of those pending (the kind is set while none is).
  void Add(int n, Kind kind);
  void Remove(int n);
  // The lowest cell still pending, 0 when none.
  int First();
  void Clear();

 private:
  std::vector<std::uint64_t> bits_;
  std::size_t from_ = 0;   // no bit is set in the words below this one
  std::int64_t left_ = 0;
  Kind kind_ = Kind::kOwn;
};

}  // namespace brain

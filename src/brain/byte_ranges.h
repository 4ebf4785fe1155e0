// A set of byte ranges [from, to) of a file, kept merged and in order: the bytes a backup of the
// store still has to take from it.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace brain {

class ByteRanges {
 public:
  using Range = std::pair<std::int64_t, std::int64_t>;

  void Add(std::int64_t from, std::int64_t to) {
    if (from >= to) return;
    auto it = ranges_.upper_bound(from);
    if (it != ranges_.begin() && std::prev(it)->second >= from) {
      --it;
      from = it->first;
      to = std::max(to, it->second);
      it = ranges_.erase(it);
    }
    while (it != ranges_.end() && it->first <= to) {
      to = std::max(to, it->second);
      it = ranges_.erase(it);
    }
    ranges_.emplace(from, to);
  }

  void Remove(std::int64_t from, std::int64_t to) {
    if (from >= to) return;
    auto it = ranges_.upper_bound(from);
    if (it != ranges_.begin() && std::prev(it)->second > from) --it;
    while (it != ranges_.end() && it->first < to) {
      const Range r = *it;
      it = ranges_.erase(it);
      if (r.first < from) ranges_.emplace(r.first, from);
      if (r.second > to) {
        ranges_.emplace(to, r.second);
        break;
      }
    }
  }

  // Ranges at most `gap` bytes apart become one, with the bytes between.
  void JoinWithin(std::int64_t gap) {
    for (auto it = ranges_.begin(); it != ranges_.end();) {
      auto next = std::next(it);
      if (next == ranges_.end()) break;
      if (next->first - it->second <= gap) {
        it->second = std::max(it->second, next->second);
        ranges_.erase(next);
      } else {
        it = next;
      }
    }
  }

  // The parts inside [from, to), in order.
  std::vector<Range> Inside(std::int64_t from, std::int64_t to) const {
    std::vector<Range> parts;
    auto it = ranges_.upper_bound(from);
    if (it != ranges_.begin() && std::prev(it)->second > from) --it;
    for (; it != ranges_.end() && it->first < to; ++it)
      parts.emplace_back(std::max(it->first, from), std::min(it->second, to));
    return parts;
  }

  bool empty() const { return ranges_.empty(); }
  std::size_t size() const { return ranges_.size(); }
  Range front() const { return *ranges_.begin(); }
  std::int64_t Bytes() const {
    std::int64_t bytes = 0;
    for (const auto& [from, to] : ranges_) bytes += to - from;
    return bytes;
  }
  auto begin() const { return ranges_.begin(); }
  auto end() const { return ranges_.end(); }
  void clear() { ranges_.clear(); }
  bool operator==(const ByteRanges&) const = default;

 private:
  std::map<std::int64_t, std::int64_t> ranges_;   // from -> to, disjoint and not touching
};

}  // namespace brain

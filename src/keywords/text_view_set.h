// A set of texts held as views into a text kept elsewhere (the words of the word store), in one table
// of slots: no memory is taken for each text, so a store of many thousand words is taken in
// without a call to the allocator per word.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace keywords {

class TextViewSet {
 public:
  // Adds the text unless it is in the set. The view must stay valid while the set holds it.
  void insert(std::string_view text) {
    if (2 * (size_ + 1) > slots_.size()) Grow(2 * (size_ + 1));
    std::string_view& slot = slots_[Find(text)];
    if (slot.data() != nullptr) return;
    slot = text.data() != nullptr ? text : std::string_view(kEmpty, 0);
    ++size_;
  }
  // 1 when the text is in the set, else 0.
  std::size_t count(std::string_view text) const {
    if (size_ == 0) return 0;
    return slots_[Find(text)].data() != nullptr ? 1 : 0;
  }
  bool contains(std::string_view text) const { return count(text) != 0; }
  // Room for that many texts in all without the table growing on the way.
  void reserve(std::size_t texts) {
    if (2 * texts > slots_.size()) Grow(2 * texts);
  }
  void clear() {
    slots_.assign(slots_.size(), std::string_view());
    size_ = 0;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  static constexpr char kEmpty[1] = {0};   // where an empty text without data is kept

  // The slot that holds the text, or the free slot where it would go (a slot without data is free).
  std::size_t Find(std::string_view text) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::hash<std::string_view>{}(text) & mask;; i = (i + 1) & mask) {
      const std::string_view slot = slots_[i];
      if (slot.data() == nullptr || slot == text) return i;
    }
  }
  // Makes the table at least `slots` large (a power of two, at least 64 and twice what it was)
  // and places every text again.
  void Grow(std::size_t slots) {
    std::size_t size = slots_.empty() ? 64 : 2 * slots_.size();
    while (size < slots) size *= 2;
    std::vector<std::string_view> old(size);
    old.swap(slots_);
    for (const std::string_view text : old)
      if (text.data() != nullptr) slots_[Find(text)] = text;
  }

  std::vector<std::string_view> slots_;   // a power of two in size, at most half full
  std::size_t size_ = 0;
};

}  // namespace keywords

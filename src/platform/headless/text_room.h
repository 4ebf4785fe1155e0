// Copying a text into a string that is given a new text many times (a control's text, a kept
// status line): the string's own room is used when it is large enough.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Makes `to` hold `text`. A text that fits the room `to` has is copied there without a call into
// the library's general replace; a longer one, or one that lies in `to`'s own room, is assigned.
inline void CopyInto(std::string& to, std::string_view text) {
  const std::size_t n = text.size();
  const std::less<const char*> before;
  const bool inside = n != 0 && !before(text.data(), to.data()) && before(text.data(), to.data() + to.capacity() + 1);
  if (n > to.capacity() || inside) {
    to.assign(text.data(), n);
    return;
  }
  if (n > to.size()) to.append(n - to.size(), '\0');   // within the room: no new memory
  if (n != 0) std::memcpy(to.data(), text.data(), n);
  to.resize(n);
}

}  // namespace platform

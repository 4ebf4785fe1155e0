#include "brain/small_pages.h"

#include <fcntl.h>

#include <algorithm>

namespace brain {

void ReadInSmallPages(int fd) {
  if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
}

ReadAhead::Asked ReadAhead::Reached(off_t at) {
  if (at < asked_ - 2 * kStretch) asked_ = 0;   // back before what was asked for: a run of its own
  if (asked_ - at >= kStretch) return {};
  const off_t from = std::max(asked_, at);
  const off_t to = std::min(at + 2 * kStretch, end_);
  if (to <= from) return {};
  if (fd_ >= 0) ::posix_fadvise(fd_, from, to - from, POSIX_FADV_WILLNEED);
  asked_ = to;
  return {from, to};
}

}  // namespace brain

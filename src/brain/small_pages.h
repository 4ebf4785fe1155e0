// Reads of the store that leave its pages in the kernel's file cache one page each.
//
// A file read in order is read ahead by the kernel in blocks that grow up to two megabytes, and
// the file system keeps each such block as one unit: a write of a few hundred bytes into one then
// walks every 4 KB piece of the block, twice. After a read through the whole store (a backup copy,
// an index build, a sort) every cell write cost ten times what it costs in single pages (25 against
// 3 microseconds on ext4), for as long as the pages stayed in memory.
//
// So every descriptor that reads the store is told its reads are random: the kernel then reads what
// is asked for, in single pages, and reads nothing ahead. A reader that goes through the store in
// order asks for the stretch ahead itself (a ReadAhead), which the kernel also reads in single pages
// while the reader works on what it has.
#pragma once

#include <sys/types.h>

namespace brain {

// Tells the kernel the reads through fd are random (see above). Nothing happens where it cannot.
void ReadInSmallPages(int fd);

// What lies ahead of a reader going through a file in order, up to byte `end`.
class ReadAhead {
 public:
  static constexpr off_t kStretch = off_t(4) << 20;

  explicit ReadAhead(int fd, off_t end = kNoEnd) : fd_(fd), end_(end) {}
  // The bytes [from, to) asked for (none: from == to).
  struct Asked {
    off_t from = 0, to = 0;
  };
  // The reader is about to read from byte `at` on: when less than a stretch lies asked for ahead
  // of it, the bytes up to two stretches ahead are asked for. Going back before what was asked for
  // starts anew.
  Asked Reached(off_t at);

 private:
  static constexpr off_t kNoEnd = off_t(~0ULL >> 1);
  int fd_;
  off_t end_;
  off_t asked_ = 0;   // bytes up to here were asked for
};

}  // namespace brain

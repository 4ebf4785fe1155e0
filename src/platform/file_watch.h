// Notice of what happens to a few files the program looks at again and again (the files rewritten
// or appended to after every input, the default training file that every new cell's file is
// copied from), so that "nothing has touched it since" is known without a stat of each file.
//
// One inotify instance watches each such file (for its bytes and mode), the folder that holds it
// and every folder above (for the names in the path being removed, renamed or made anew). Each
// watched path has a mark: a number that stays the same while no event concerns the path, and is
// never given again once it changes. A caller takes the mark before it looks at the file, and
// while the mark is the same the file is as it then found it (or left it: its own writes change
// the mark too, so a file the program writes is looked at again the next time).
//
// The events are read once per look, or once per round while a Round lives (the work of one input
// looks at several files: one system call then serves them all). A change made by another program
// after the events were read is seen at the next read.
//
// A path is not watched (Mark gives 0 and callers look at the file themselves) where a watch
// could miss a change a stat would see: inotify unavailable or out of watches, a file system
// whose files other machines can change (only local disk and memory file systems are watched),
// or a path that goes through a symbolic link.
#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

enum class WatchFor {
  Name,      // which file the path names: a folder in the path or the file renamed, removed or replaced
  Content,   // that, and the file's bytes, size, mode and times
};

// The path's mark as of now (events read first), watching it from now on when it is not watched
// yet. 0 when the path cannot be watched: a missing file can be watched for its name only. Only
// a lexically normal absolute path is watched.
std::uint64_t FileMark(const std::filesystem::path& path, WatchFor what);

// This program has just changed the file at the path (its bytes or size only) through a descriptor
// it keeps open, knowing what the file now holds: the change events of such writes leave the mark
// as it was, so a caller that remembers what it wrote goes on knowing the file without a stat. The
// events are read at the next look at any watched path (the next input's first, after the writes
// at the end of one: no read of its own): until then a change of the bytes alone, made by another
// program through a descriptor it has not closed, is taken for this program's own. Any other event
// (the file closed after a write, its mode or times set, a name in its path changed) changes the
// mark as ever.
void OwnWrite(const std::filesystem::path& path);

// While a round lives, the events are read at the first look only. Rounds may nest.
class FileWatchRound {
 public:
  FileWatchRound();
  ~FileWatchRound();
  FileWatchRound(const FileWatchRound&) = delete;
  FileWatchRound& operator=(const FileWatchRound&) = delete;
};

}  // namespace platform

#include "platform/file_watch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// File systems whose every change is made through this machine's kernel, so inotify reports it.
// A file system shared with other machines (NFS, SMB, FUSE, ...) or stacked over another
// (overlay) is left to the stat.
bool LocalFileSystem(const std::string& folder) {
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:   // ext2, ext3 and ext4
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// A folder is watched for its names only. An event its files report to it as well (a change of
// bytes or mode, an open or close) would make the kernel mark every name of the folder it holds
// in memory when the watch is set: a walk over a million training files in "weights". The file
// itself is watched for those.
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;

// Events that may make a path name another file (or none): its watches are set again.
constexpr std::uint32_t kNameEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT;

// One watched path.
struct Entry {
  std::string path;
  std::uint64_t mark = 0;
  bool valid = false;         // its watches are set and no event has made them stale since
  bool refused = false;       // it is never watched (a link in its path, a shared file system)
  bool fileWatched = false;   // the file itself is watched (WatchFor::Content, and the file was there)
  bool ownWrites = false;     // this program changed the file since the events were last read
  int fileWd = -1;            // the file's own watch
  WatchFor what = WatchFor::Name;
};

// What an event of one watch concerns: the entry, and for a folder the name in it that is the
// next part of the entry's path (empty: every event of the watch).
struct Link {
  std::size_t entry;
  std::string name;
};

class Watcher {
 public:
  ~Watcher() {
    if (fd_ >= 0) ::close(fd_);
  }

  std::uint64_t Mark(const std::filesystem::path& path, WatchFor what) {
    std::lock_guard lock(mutex_);
    if (fd_ == -2) return 0;   // no inotify here
    if (fd_ < 0) {
      fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (fd_ < 0) {
        fd_ = -2;
        return 0;
      }
    }
    // A few paths are watched, and looked for after every input: a walk over them costs less
    // than hashing the path.
    const std::string& name = path.native();
    std::size_t index = 0;
    while (index < entries_.size() && entries_[index].path != name) ++index;
    if (index == entries_.size()) entries_.emplace_back().path = name;
    if (entries_[index].refused) return 0;   // no events to read for it
    if (rounds_ == 0 || !readThisRound_) {
      ReadEvents();
      readThisRound_ = rounds_ > 0;
    }
    const Entry& e = entries_[index];
    if (!e.valid || (what == WatchFor::Content && e.what == WatchFor::Name)) SetUp(index, path, what);
    const Entry& set = entries_[index];
    if (!set.valid || (what == WatchFor::Content && !set.fileWatched)) return 0;
    return set.mark;
  }

  void BeginRound() {
    std::lock_guard lock(mutex_);
    if (rounds_++ == 0) readThisRound_ = false;
  }
  void EndRound() {
    std::lock_guard lock(mutex_);
    --rounds_;
  }

  void OwnWrite(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    const std::string& name = path.native();
    for (Entry& e : entries_)
      if (e.path == name) {
        if (!e.valid || !e.fileWatched) return;
        e.ownWrites = true;
        break;
      }
  }

 private:
  // A replaced file is another inode, a new folder another folder: after an event of the names
  // the watches are set again at the next look.
  void Bump(Entry& e, bool names) {
    e.mark = ++lastMark_;
    if (names) e.valid = false;
  }

  void BumpAll() {
    for (Entry& e : entries_) Bump(e, true);
  }

  // Reads the events that came since the last read: those of this program's own writes told since
  // then, and whatever else. From then on a change of the files' bytes is another's again.
  void ReadEvents() {
    ReadWaitingEvents();
    for (Entry& e : entries_) e.ownWrites = false;
  }

  void ReadWaitingEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;   // EAGAIN: nothing more
      // A read takes every event that fits: with room left for the longest, none was waiting.
      const bool all = std::size_t(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += ssize_t(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) {
          BumpAll();
          continue;
        }
        const auto links = links_.find(event->wd);
        if (links == links_.end()) continue;
        const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
        for (const Link& link : links->second) {
          if (!link.name.empty() && !name.empty() && link.name != name) continue;
          Entry& e = entries_[link.entry];
          // A change of the bytes alone, while this program is known to have written the file.
          if (e.ownWrites && event->mask == IN_MODIFY && event->wd == e.fileWd) continue;
          Bump(e, (event->mask & kNameEvents) != 0);
        }
        if (event->mask & IN_IGNORED) links_.erase(links);   // the watch is gone
      }
      if (all) return;
    }
  }

  // The watch of one folder or file, with a link to the entry; -1 when it cannot be set.
  int Add(const std::string& where, std::uint32_t events, std::size_t entry, std::string name) {
    const int wd = ::inotify_add_watch(fd_, where.c_str(), events | IN_MASK_ADD);
    if (wd < 0) return -1;
    auto& links = links_[wd];
    for (const Link& link : links)
      if (link.entry == entry && link.name == name) return wd;
    links.push_back(Link{entry, std::move(name)});
    return wd;
  }

  // Sets the watches of the entry's path; on a failure the entry is refused from then on (a watch
  // that cannot be set now would cost its system calls again at every look).
  void SetUp(std::size_t index, const std::filesystem::path& path, WatchFor what) {
    const auto refuse = [&] {
      entries_[index].refused = true;
      entries_[index].valid = false;
    };
    // Only a plain absolute path is watched.
    if (!path.is_absolute() || path.lexically_normal() != path || !path.has_filename()) return refuse();
    Entry& e = entries_[index];
    // Whatever a caller knew from before is not trusted any more; a change made while the watches
    // are set is seen by the caller's look after this.
    e.mark = ++lastMark_;
    e.valid = false;
    e.fileWatched = false;
    e.ownWrites = false;
    e.fileWd = -1;
    e.what = what;
    std::string folder = "/";
    for (auto part = std::next(path.begin()); part != path.end(); ++part) {
      const std::string& name = part->native();
      if (!LocalFileSystem(folder) || Add(folder, kFolderEvents, index, name) < 0) return refuse();
      const std::string next = (folder == "/" ? folder : folder + "/") + name;
      struct stat st {};
      if (::lstat(next.c_str(), &st) != 0) {
        // Missing: the name is watched where it would be made, and its making sets the watches
        // again. Until then the path is watched for its name only.
        entries_[index].valid = true;
        return;
      }
      const bool last = std::next(part) == path.end();
      if (S_ISLNK(st.st_mode) || (!last && !S_ISDIR(st.st_mode))) return refuse();
      folder = next;
    }
    if (what == WatchFor::Content) {
      const int wd = Add(folder, kFileEvents, index, std::string());
      if (wd < 0) return refuse();
      entries_[index].fileWatched = true;
      entries_[index].fileWd = wd;
    }
    entries_[index].valid = true;
  }

  std::mutex mutex_;
  int fd_ = -1;
  int rounds_ = 0;
  bool readThisRound_ = false;
  std::uint64_t lastMark_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<int, std::vector<Link>> links_;
};

Watcher& TheWatcher() {
  static Watcher watcher;
  return watcher;
}

}  // namespace

std::uint64_t FileMark(const std::filesystem::path& path, WatchFor what) { return TheWatcher().Mark(path, what); }

void OwnWrite(const std::filesystem::path& path) { TheWatcher().OwnWrite(path); }

FileWatchRound::FileWatchRound() { TheWatcher().BeginRound(); }
FileWatchRound::~FileWatchRound() { TheWatcher().EndRound(); }

}  // namespace platform

// An inotify watch on one folder: every open, read, write, new name, removal and change of a file
// in it (and of the folder itself) as "<event> <name>". A look at a name alone (a stat) is no
// event; listing the folder is "open .".
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(),
                                        IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_CREATE | IN_DELETE |
                                            IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool ok() const { return fd_ >= 0; }

  // What the watch saw since the last call, in order: "open", "read", "create", "write", "delete",
  // "moved-to" or "change" (attributes, a name moved away, the folder itself), then the name ("."
  // for the folder).
  std::vector<std::string> Events() {
    std::vector<std::string> seen;
    if (fd_ < 0) return seen;
    alignas(struct inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
        const char* what = (e->mask & IN_OPEN)       ? "open"
                           : (e->mask & IN_ACCESS)   ? "read"
                           : (e->mask & IN_CREATE)   ? "create"
                           : (e->mask & IN_MODIFY)   ? "write"
                           : (e->mask & IN_DELETE)   ? "delete"
                           : (e->mask & IN_MOVED_TO) ? "moved-to"
                                                     : "change";
        seen.push_back(std::string(what) + " " + (e->len > 0 ? std::string(e->name) : std::string(".")));
        at += ssize_t(sizeof(struct inotify_event) + e->len);
      }
    }
    return seen;
  }

 private:
  int fd_ = -1;
};

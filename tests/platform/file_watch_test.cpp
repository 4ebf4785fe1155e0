// A watched path's mark changes with whatever another program does to the file or to the folders
// in its path, so that a caller trusting an unchanged mark never misses what a stat would show.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/test_ai.h"

using platform::FileMark;
using platform::WatchFor;

namespace {

// Runs a shell command in the folder, as another program making the change, and waits for it.
void ByAnotherProgram(const std::filesystem::path& folder, const std::string& command) {
  const std::string line = "cd '" + folder.string() + "' && " + command;
  ASSERT_EQ(std::system(line.c_str()), 0) << command;
}

void Write(const std::filesystem::path& path, const char* bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The temporary folder lies on a file system that is watched (not one shared over a network).
bool Watchable(const TempFolder& dir) { return FileMark(dir.path() / "probe.txt", WatchFor::Name) != 0; }

// A watched file the program keeps open for its writes, and its mark when it was opened.
struct KeptOpenFile {
  TempFolder dir;
  std::filesystem::path file = dir.path() / "f.txt";
  int fd = -1;
  std::uint64_t before = 0;
  KeptOpenFile() {
    Write(file, "2004\r\n");
    fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    before = FileMark(file, WatchFor::Content);
  }
  ~KeptOpenFile() {
    if (fd >= 0) ::close(fd);
  }
  std::uint64_t Mark() const { return FileMark(file, WatchFor::Content); }
};

}  // namespace

TEST(FileWatch, AMarkChangesWithEveryChangeAnotherProgramMakes) {
  struct Case {
    const char* command;   // run in the folder that holds home/data/list.txt
    WatchFor watch;        // the narrowest watch that must see it
  };
  const Case cases[] = {
      {"printf 'other\\r\\n' > home/data/list.txt", WatchFor::Content},                 // same size
      {"printf 'x' | dd of=home/data/list.txt conv=notrunc status=none", WatchFor::Content},   // in place
      {"printf 'more' >> home/data/list.txt", WatchFor::Content},
      {"truncate -s 2 home/data/list.txt", WatchFor::Content},
      {"chmod 600 home/data/list.txt", WatchFor::Content},
      {"touch -d 2001-01-01 home/data/list.txt", WatchFor::Content},
      {"printf 'lines\\r\\n' > new.txt && mv new.txt home/data/list.txt", WatchFor::Name},   // replaced
      {"rm home/data/list.txt", WatchFor::Name},
      {"mv home/data/list.txt away.txt", WatchFor::Name},
      {"ln home/data/list.txt home/data/second.txt && rm home/data/list.txt", WatchFor::Name},
      {"mv home/data old && mkdir home/data && printf 'lines\\r\\n' > home/data/list.txt", WatchFor::Name},
      {"mv home old && mkdir -p home/data && printf 'lines\\r\\n' > home/data/list.txt", WatchFor::Name},
      {"mv home/data old && ln -s ../old home/data", WatchFor::Name},   // now through a link
  };
  for (const Case& c : cases) {
    for (const WatchFor watch : {WatchFor::Content, WatchFor::Name}) {
      if (c.watch == WatchFor::Content && watch == WatchFor::Name) continue;   // only the name is watched then
      TempFolder dir;
      if (!Watchable(dir)) GTEST_SKIP() << "the temporary folder is not on a watched file system";
      const auto file = dir.path() / "home" / "data" / "list.txt";
      std::filesystem::create_directories(file.parent_path());
      Write(file, "lines\r\n");
      const std::uint64_t before = FileMark(file, watch);
      ASSERT_NE(before, 0u) << c.command;
      EXPECT_EQ(FileMark(file, watch), before) << c.command << ": nothing was done yet";
      ByAnotherProgram(dir.path(), c.command);
      const std::uint64_t after = FileMark(file, watch);
      EXPECT_NE(after, before) << c.command;
      if (after != 0 && std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) {
        // The file now at the path is watched in turn.
        EXPECT_EQ(FileMark(file, watch), after) << c.command;
        ByAnotherProgram(dir.path(), "rm home/data/list.txt");
        EXPECT_NE(FileMark(file, watch), after) << c.command << ": the file now at the path";
      }
    }
  }
}

TEST(FileWatch, ANameMarkStaysWhileTheFileIsOnlyWritten) {
  TempFolder dir;
  if (!Watchable(dir)) GTEST_SKIP() << "the temporary folder is not on a watched file system";
  const auto file = dir.path() / "NewBrainData.txt";
  Write(file, "entry: 1\r\n");
  const std::uint64_t before = FileMark(file, WatchFor::Name);
  ASSERT_NE(before, 0u);
  ByAnotherProgram(dir.path(), "printf 'entry: 2' >> NewBrainData.txt");
  Write(dir.path() / "other.txt", "a file beside it");
  EXPECT_EQ(FileMark(file, WatchFor::Name), before);
  std::filesystem::remove(file);
  EXPECT_NE(FileMark(file, WatchFor::Name), before);
}

// The events each inotify watch of this process asks for, by the watched inode's number.
std::map<ino_t, std::uint32_t> WatchMasks() {
  std::map<ino_t, std::uint32_t> masks;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(fd.path(), error).string() != "anon_inode:inotify") continue;
    std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
    for (std::string line; std::getline(info, line);) {
      if (line.rfind("inotify ", 0) != 0) continue;
      std::istringstream fields(line);
      ino_t ino = 0;
      std::uint32_t mask = 0;
      for (std::string field; fields >> field;) {
        if (field.rfind("ino:", 0) == 0) ino = ino_t(std::stoull(field.substr(4), nullptr, 16));
        if (field.rfind("mask:", 0) == 0) mask = std::uint32_t(std::stoul(field.substr(5), nullptr, 16));
      }
      masks[ino] |= mask;
    }
  }
  return masks;
}

// A folder is watched for its names: an event its files would report to it too makes the kernel
// mark every file of the folder when the watch is set (a walk over a million training files). A
// change inside another file of the folder, or of the folder's own mode, leaves the mark alone.
TEST(FileWatch, AFolderIsWatchedForItsNamesAlone) {
  TempFolder dir;
  if (!Watchable(dir)) GTEST_SKIP() << "the temporary folder is not on a watched file system";
  const auto folder = dir.path() / "weights";
  std::filesystem::create_directories(folder);
  Write(folder / "6PMatrix.txt", "2004\r\n");
  Write(folder / "00002.nnt", "0\r\n");
  const std::uint64_t before = FileMark(folder / "6PMatrix.txt", WatchFor::Content);
  ASSERT_NE(before, 0u);

  const std::map<ino_t, std::uint32_t> masks = WatchMasks();
  constexpr std::uint32_t kReportedByFiles = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_OPEN;
  for (const auto& watched : {dir.path(), folder}) {
    struct stat st {};
    ASSERT_EQ(::stat(watched.c_str(), &st), 0);
    const auto found = masks.find(st.st_ino);
    ASSERT_NE(found, masks.end()) << watched << " is not watched";
    EXPECT_EQ(found->second & kReportedByFiles, 0u) << watched << " asks for its files' events";
  }
  struct stat st {};
  ASSERT_EQ(::stat((folder / "6PMatrix.txt").c_str(), &st), 0);
  ASSERT_NE(masks.count(st.st_ino), 0u) << "the file itself is watched";
  EXPECT_NE(masks.at(st.st_ino) & IN_ATTRIB, 0u);

  ByAnotherProgram(folder, "printf 1 >> 00002.nnt && chmod 600 00002.nnt && chmod 700 .");
  EXPECT_EQ(FileMark(folder / "6PMatrix.txt", WatchFor::Content), before);
  ByAnotherProgram(folder, "chmod 600 6PMatrix.txt");
  EXPECT_NE(FileMark(folder / "6PMatrix.txt", WatchFor::Content), before);
}

TEST(FileWatch, WhatCannotBeWatchedHasNoMark) {
  TempFolder dir;
  if (!Watchable(dir)) GTEST_SKIP() << "the temporary folder is not on a watched file system";
  std::filesystem::create_directories(dir.path() / "real");
  Write(dir.path() / "real" / "file.txt", "x");
  std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
  std::filesystem::create_symlink(dir.path() / "real" / "file.txt", dir.path() / "real" / "linked.txt");
  EXPECT_EQ(FileMark(dir.path() / "link" / "file.txt", WatchFor::Content), 0u) << "a folder in the path is a link";
  EXPECT_EQ(FileMark(dir.path() / "real" / "linked.txt", WatchFor::Name), 0u) << "the file is a link";
  EXPECT_EQ(FileMark("real/file.txt", WatchFor::Content), 0u) << "relative";
  EXPECT_EQ(FileMark(dir.path() / "real" / ".." / "real" / "file.txt", WatchFor::Content), 0u) << "not normal";
  EXPECT_EQ(FileMark("/proc/self/status", WatchFor::Content), 0u) << "not a disk or memory file system";

  // A missing file is watched for its name only, until it is made.
  const auto missing = dir.path() / "real" / "new.txt";
  EXPECT_EQ(FileMark(missing, WatchFor::Content), 0u);
  const std::uint64_t name = FileMark(missing, WatchFor::Name);
  EXPECT_NE(name, 0u);
  ByAnotherProgram(dir.path(), "printf made > real/new.txt");
  EXPECT_NE(FileMark(missing, WatchFor::Name), name);
  const std::uint64_t content = FileMark(missing, WatchFor::Content);
  EXPECT_NE(content, 0u);
  ByAnotherProgram(dir.path(), "printf changed > real/new.txt");
  EXPECT_NE(FileMark(missing, WatchFor::Content), content);
}

// In a round the events are read at the first look; what happens later in the round shows at the
// first look after it.
TEST(FileWatch, ARoundReadsTheEventsOnce) {
  TempFolder dir;
  if (!Watchable(dir)) GTEST_SKIP() << "the temporary folder is not on a watched file system";
  const auto file = dir.path() / "6PMatrix.txt";
  Write(file, "2004\r\n");
  const std::uint64_t before = FileMark(file, WatchFor::Content);
  {
    const platform::FileWatchRound round;
    EXPECT_EQ(FileMark(file, WatchFor::Content), before);
    ByAnotherProgram(dir.path(), "printf 2005 > 6PMatrix.txt");
    EXPECT_EQ(FileMark(file, WatchFor::Content), before) << "seen after the round";
  }
  const std::uint64_t after = FileMark(file, WatchFor::Content);
  EXPECT_NE(after, before);
  {
    const platform::FileWatchRound round;
    ByAnotherProgram(dir.path(), "printf 2006 > 6PMatrix.txt");
    EXPECT_NE(FileMark(file, WatchFor::Content), after) << "read at the round's first look";
  }
}

// The program's own writes through a descriptor it keeps, told to the watch, leave the mark as it
// was; anything else done to the file, by another program in the same round or by this one without
// telling, changes it.
TEST(FileWatch, AMarkStaysThroughThisProgramsOwnWritesAlone) {
  const char* others[] = {
      "printf 'more' >> f.txt",
      "printf 'x' | dd of=f.txt conv=notrunc status=none",
      "truncate -s 1 f.txt",
      "chmod 600 f.txt",
      "touch -d 2001-01-01 f.txt",
      "printf 'new\\r\\n' > n.txt && mv n.txt f.txt",
      "rm f.txt",
  };
  for (const bool inRound : {false, true})
    for (const char* other : others) {
      TempFolder dir;
      if (!Watchable(dir)) GTEST_SKIP() << "the temporary folder is not on a watched file system";
      const auto file = dir.path() / "f.txt";
      Write(file, "2004\r\n");
      const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      const std::uint64_t before = FileMark(file, WatchFor::Content);
      ASSERT_NE(before, 0u);
      {
        const platform::FileWatchRound round;
        if (inRound) {
          EXPECT_EQ(FileMark(file, WatchFor::Content), before);
        }
        ASSERT_EQ(::pwrite(fd, "2011\r\n2012\r\n", 12, 0), 12);
        platform::OwnWrite(file);
        ASSERT_EQ(::ftruncate(fd, 6), 0);
        platform::OwnWrite(file);
        if (inRound) ByAnotherProgram(dir.path(), other);
      }
      if (inRound) {
        EXPECT_NE(FileMark(file, WatchFor::Content), before) << other << ", in the round of the own write";
      } else {
        EXPECT_EQ(FileMark(file, WatchFor::Content), before) << "only the program's own writes";
        ByAnotherProgram(dir.path(), other);
        EXPECT_NE(FileMark(file, WatchFor::Content), before) << other;
      }
      ::close(fd);
    }

  // The events of a round's own writes are read with the next round's: what it finds is the
  // program's own, and once they are read a change of the bytes is another's again, even through a
  // descriptor that stays open.
  {
    KeptOpenFile f;
    ASSERT_GE(f.fd, 0);
    for (const char* bytes : {"2005", "2006"}) {
      const platform::FileWatchRound round;
      EXPECT_EQ(f.Mark(), f.before) << "before " << bytes;
      ASSERT_EQ(::pwrite(f.fd, bytes, 4, 0), 4);
      platform::OwnWrite(f.file);
    }
    {
      const platform::FileWatchRound round;
      EXPECT_EQ(f.Mark(), f.before) << "after the last round's own write";
      ASSERT_EQ(::pwrite(f.fd, "2007", 4, 0), 4);   // not told
    }
    const platform::FileWatchRound round;
    EXPECT_NE(f.Mark(), f.before) << "a write not told, in the round before";
  }
  // Outside a round, the same at the next look.
  KeptOpenFile f;
  ASSERT_GE(f.fd, 0);
  ASSERT_EQ(::pwrite(f.fd, "2005", 4, 0), 4);
  platform::OwnWrite(f.file);
  EXPECT_EQ(f.Mark(), f.before);
  ASSERT_EQ(::pwrite(f.fd, "2006", 4, 0), 4);   // not told
  EXPECT_NE(f.Mark(), f.before);
}

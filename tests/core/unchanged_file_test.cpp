// Files rewritten after every input are left alone when they hold the new bytes already, and
// rewritten whenever they hold anything else.
#include "core/unchanged_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/file_watch.h"
#include "support/test_ai.h"

using namespace ai_text;

namespace {

std::string Raw(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

ino_t Inode(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(UnchangedFile, HoldsOnlyExactlyTheSameBytes) {
  TempFolder dir;
  const auto path = dir.path() / "list.txt";
  EXPECT_FALSE(FileHolds(path, "")) << "a missing file holds nothing, not even the empty text";
  std::ofstream(path, std::ios::binary) << "2004\r\n2003\r\n";
  struct Case { const char* bytes; bool held; };
  for (const auto& [bytes, held] : {Case{"2004\r\n2003\r\n", true}, Case{"2004\r\n2005\r\n", false},
                                    Case{"2004\r\n2003\r", false}, Case{"2004\r\n2003\r\n1\r\n", false}, Case{"", false}})
    EXPECT_EQ(FileHolds(path, bytes), held) << '"' << bytes << '"';
  std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
  EXPECT_TRUE(FileHolds(path, "")) << "an empty file holds the empty text";
  std::filesystem::create_directories(dir.path() / "folder");
  EXPECT_FALSE(FileHolds(dir.path() / "folder", ""));
}

TEST(UnchangedFile, WritesWhatDiffersAndLeavesWhatIsTheSame) {
  TempFolder dir;
  const auto path = dir.path() / "matrix.txt";
  ASSERT_TRUE(WriteLinesIfChanged(path, {"2004", "2003"}));
  EXPECT_EQ(Raw(path), "2004\r\n2003\r\n");
  const ino_t first = Inode(path);
  // Same lines: the very file stays.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type{});
  ASSERT_TRUE(WriteLinesIfChanged(path, {"2004", "2003"}));
  EXPECT_EQ(std::filesystem::last_write_time(path), std::filesystem::file_time_type{}) << "not written again";
  EXPECT_EQ(Inode(path), first);
  // A file changed by someone else to other bytes of the same length is written again.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "2004\r\n2009\r\n";
  ASSERT_TRUE(WriteLinesIfChanged(path, {"2004", "2003"}));
  EXPECT_EQ(Raw(path), "2004\r\n2003\r\n");
  ASSERT_TRUE(WriteLinesIfChanged(path, {}));
  EXPECT_EQ(Raw(path), "");
  ASSERT_TRUE(WriteLinesIfChanged(path, {"7"}));
  EXPECT_EQ(Raw(path), "7\r\n");
  EXPECT_EQ(Inode(path), first) << "written over where it lies";

  struct Step { std::string bytes; Rewrite result; };
  for (const auto& [bytes, result] : {Step{"a longer text\r\n", Rewrite::Written}, Step{"a longer text\r\n", Rewrite::Same},
                                      Step{"short", Rewrite::Written}, Step{"", Rewrite::Written}, Step{"", Rewrite::Same}}) {
    EXPECT_EQ(WriteIfChanged(path, bytes), result) << bytes;
    EXPECT_EQ(Raw(path), bytes);
  }
  EXPECT_EQ(WriteIfChanged(dir.path() / "new.txt", ""), Rewrite::Same) << "made empty: it holds the empty text";
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "new.txt"));
  EXPECT_EQ(WriteIfChanged(dir.path(), "x"), Rewrite::Failed) << "a folder";
  EXPECT_FALSE(WriteLinesIfChanged(dir.path() / "no such folder" / "matrix.txt", {"7"}));
}

// What was last written is remembered, so that a file nothing has touched since is known to hold
// it from a stat. A change by someone else must still be seen: at once after the write (the file's
// times may not have moved on yet), and later, when the file had settled.
TEST(UnchangedFile, AFileChangedBySomeoneElseIsWrittenAgainWhenItWasRemembered) {
  TempFolder dir;
  const auto path = dir.path() / "changes.txt";
  const auto otherWrites = [&](const char* bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);   // same file, same size
    f << bytes;
  };
  ASSERT_EQ(WriteIfChanged(path, "changed input: 7\r\n"), Rewrite::Written);
  otherWrites("changed input: 9\r\n");
  EXPECT_EQ(WriteIfChanged(path, "changed input: 7\r\n"), Rewrite::Written) << "changed within a tick of the write";
  EXPECT_EQ(Raw(path), "changed input: 7\r\n");

  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(WriteIfChanged(path, "changed input: 7\r\n"), Rewrite::Same);
  EXPECT_EQ(WriteIfChanged(path, "changed input: 7\r\n"), Rewrite::Same) << "known from a stat now";
  otherWrites("changed input: 8\r\n");
  EXPECT_EQ(WriteIfChanged(path, "changed input: 7\r\n"), Rewrite::Written) << "changed after it had settled";
  EXPECT_EQ(Raw(path), "changed input: 7\r\n");
  std::filesystem::remove(path);
  EXPECT_EQ(WriteIfChanged(path, "changed input: 7\r\n"), Rewrite::Written) << "removed";
  EXPECT_EQ(Raw(path), "changed input: 7\r\n");
}

// A file last seen holding other bytes is written without being read first; it must still end up
// holding exactly the new bytes, shorter or longer, whatever someone else did to it meanwhile.
TEST(UnchangedFile, ANewTextOverAFileLastSeenHoldingAnotherEndsExact) {
  TempFolder dir;
  const auto path = dir.path() / "matrix.txt";
  struct Step {
    std::string other;   // what someone else leaves in the file first ("-": nothing done)
    std::string bytes;
  };
  const Step steps[] = {
      {"-", "2004\r\n2003\r\n2011\r\n"},
      {"-", "2004\r\n2003\r\n2012\r\n"},
      {"-", "changed input: 1008 \r\n"},
      {"-", "7\r\n"},
      {"a much longer text someone else wrote\r\n", "8\r\n"},
      {"9\r\n", "10\r\n"},
      {"", "11\r\n"},
      {"-", ""},
      {"x", "12\r\n"},
  };
  for (const Step& step : steps) {
    if (step.other != "-") std::ofstream(path, std::ios::binary | std::ios::trunc) << step.other;
    EXPECT_NE(WriteIfChanged(path, step.bytes), Rewrite::Failed);
    EXPECT_EQ(Raw(path), step.bytes) << "after \"" << step.other << '"';
  }
}

// A file rewritten after every input is kept open; what its path names is what must be written,
// also after the file was removed, replaced by another or made unwritable there.
TEST(UnchangedFile, AFileKeptOpenIsWrittenOnlyWhileItsPathStillNamesIt) {
  TempFolder dir;
  const auto path = dir.path() / "matrix.txt";
  const auto other = dir.path() / "other.txt";
  int step = 0;
  const auto write = [&] {
    const std::string bytes = std::to_string(++step) + "\r\n";
    EXPECT_EQ(WriteIfChanged(path, bytes), Rewrite::Written) << step;
    EXPECT_EQ(Raw(path), bytes) << step;
  };
  for (int i = 0; i < 3; ++i) write();
  std::filesystem::remove(path);
  write();
  write();
  std::ofstream(other, std::ios::binary) << "someone else's";
  std::filesystem::rename(other, path);   // another file in its place
  const ino_t replacement = Inode(path);
  write();
  EXPECT_EQ(Inode(path), replacement) << "the file now at the path is the one written";
  write();
  std::filesystem::rename(path, other);   // moved away: the kept file is not the path's any more
  write();
  EXPECT_EQ(Raw(other), std::to_string(step - 1) + "\r\n") << "the moved file is left as it was";
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);   // the path no longer names a file
  EXPECT_EQ(WriteIfChanged(path, "x"), Rewrite::Failed);
  std::filesystem::remove(path);
  write();
}

// A file kept open is rewritten without a look at its times afterwards: until a later look finds
// it holding the bytes, it is read before it is trusted, so a change by someone else (same size,
// at once after the write or once it has settled) is still written over.
TEST(UnchangedFile, AFileKeptOpenAndChangedBySomeoneElseIsWrittenAgain) {
  TempFolder dir;
  const auto path = dir.path() / "changes.txt";
  const auto otherWrites = [&](const char* bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f << bytes;
  };
  for (const char* bytes : {"changed input: 1\r\n", "changed input: 2\r\n", "changed input: 3\r\n"})
    ASSERT_EQ(WriteIfChanged(path, bytes), Rewrite::Written);   // kept open from the second write on
  otherWrites("changed input: 9\r\n");
  EXPECT_EQ(WriteIfChanged(path, "changed input: 3\r\n"), Rewrite::Written) << "changed at once after the write";
  EXPECT_EQ(Raw(path), "changed input: 3\r\n");
  EXPECT_EQ(WriteIfChanged(path, "changed input: 4\r\n"), Rewrite::Written);
  EXPECT_EQ(WriteIfChanged(path, "changed input: 4\r\n"), Rewrite::Same) << "read, and found holding them";
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(WriteIfChanged(path, "changed input: 4\r\n"), Rewrite::Same);
  otherWrites("changed input: 8\r\n");
  EXPECT_EQ(WriteIfChanged(path, "changed input: 4\r\n"), Rewrite::Written) << "changed after it had settled";
  EXPECT_EQ(Raw(path), "changed input: 4\r\n");
  otherWrites("changed input: 5\r\n");
  EXPECT_NE(WriteIfChanged(path, "changed input: 5\r\n"), Rewrite::Failed) << "someone else wrote just these bytes";
  EXPECT_EQ(Raw(path), "changed input: 5\r\n");
  EXPECT_EQ(WriteIfChanged(path, "changed input: 60\r\n"), Rewrite::Written);
  EXPECT_EQ(Raw(path), "changed input: 60\r\n");
}

// Appending keeps the file open; whatever is done to the path meanwhile, the bytes go to the end
// of the file the path names at the time.
TEST(UnchangedFile, AppendsGoToTheFileThePathNamesAtTheTime) {
  TempFolder dir;
  const auto path = dir.path() / "NewBrainData.txt";
  const auto moved = dir.path() / "moved.txt";
  std::string expected;
  const auto append = [&](const std::string& bytes) {
    EXPECT_TRUE(AppendToFile(path, bytes)) << bytes;
    expected += bytes;
    EXPECT_EQ(Raw(path), expected) << bytes;
  };
  for (const char* block : {"entry: 1\r\n", "entry: 2\r\n", "entry: 3\r\n"}) append(block);
  { std::ofstream(path, std::ios::binary | std::ios::app) << "by someone else\r\n"; }
  expected += "by someone else\r\n";
  append("entry: 4\r\n");
  std::filesystem::rename(path, moved);
  const std::string movedBytes = expected;
  expected.clear();
  append("entry: 5\r\n");
  EXPECT_EQ(Raw(moved), movedBytes) << "the moved file is left as it was";
  std::filesystem::remove(path);
  expected.clear();
  append("entry: 6\r\n");
  append("entry: 7\r\n");
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(AppendToFile(path, "entry: 8\r\n")) << "the path names a folder";
  EXPECT_FALSE(AppendToFile(dir.path() / "no such folder" / "x.txt", "entry"));
}

// A copy holds the source's bytes and permissions as copy_file leaves them, also when the source
// was changed since a copy before (its bytes are kept between copies).
TEST(UnchangedFile, ACopyHoldsWhatTheSourceHoldsNow) {
  TempFolder dir;
  const auto source = dir.path() / "defalt.nnt";
  const auto copy = [&](const std::string& name) {
    std::error_code ec;
    EXPECT_TRUE(CopyFileOver(source, dir.path() / name, ec)) << name << ": " << ec.message();
    return Raw(dir.path() / name);
  };
  std::ofstream(source, std::ios::binary) << "1\r\n";
  std::filesystem::permissions(source, std::filesystem::perms(0640));
  EXPECT_EQ(copy("2001.nnt"), "1\r\n");
  EXPECT_EQ(std::filesystem::status(dir.path() / "2001.nnt").permissions(), std::filesystem::perms(0640));
  std::ofstream(source, std::ios::binary | std::ios::trunc) << "2\r\n";   // at once, same size
  EXPECT_EQ(copy("2002.nnt"), "2\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(copy("2003.nnt"), "2\r\n");
  EXPECT_EQ(copy("2004.nnt"), "2\r\n") << "from the kept bytes";
  std::ofstream(source, std::ios::binary | std::ios::trunc) << "3\r\n";
  EXPECT_EQ(copy("2004.nnt"), "3\r\n") << "changed after it had settled; the copy is written over";
  std::ofstream(dir.path() / "2005.nnt", std::ios::binary) << "a longer text that was there";
  EXPECT_EQ(copy("2005.nnt"), "3\r\n") << "an existing file is emptied first";

  std::error_code ec;
  EXPECT_FALSE(CopyFileOver(dir.path() / "missing.nnt", dir.path() / "2006.nnt", ec));
  EXPECT_TRUE(ec);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "2006.nnt"));
  EXPECT_FALSE(CopyFileOver(source, dir.path() / "no such folder" / "2007.nnt", ec));
  EXPECT_TRUE(ec);
}

// A copy gets the source's permissions whatever the umask takes away from new files, whether it is
// made, written over, or made through a link whose target is missing.
TEST(UnchangedFile, ACopyHasTheSourcesPermissions) {
  TempFolder dir;
  const auto source = dir.path() / "defalt.nnt";
  std::ofstream(source, std::ios::binary) << "\r\n";
  const auto permissions = [](const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  };
  struct Case {
    mode_t source;
    const char* target;
    const char* already;   // what the target holds before, or nullptr
  };
  const Case cases[] = {{0644, "1.nnt", nullptr}, {0640, "2.nnt", nullptr}, {0600, "3.nnt", nullptr},
                        {0664, "4.nnt", nullptr}, {0666, "5.nnt", nullptr}, {0444, "6.nnt", nullptr},
                        {0755, "7.nnt", nullptr}, {0644, "8.nnt", "an older and longer text"},
                        {0600, "9.nnt", "old"},   {02755, "10.nnt", nullptr}};
  for (const Case& c : cases) {
    ASSERT_EQ(::chmod(source.c_str(), c.source), 0);
    const auto target = dir.path() / c.target;
    if (c.already) {
      std::ofstream(target, std::ios::binary) << c.already;
      ::chmod(target.c_str(), 0602);
    }
    std::error_code ec;
    EXPECT_TRUE(CopyFileOver(source, target, ec)) << c.target << ": " << ec.message();
    EXPECT_EQ(Raw(target), "\r\n") << c.target;
    EXPECT_EQ(permissions(target), c.source & permissions(source)) << c.target;
    EXPECT_EQ(permissions(target) & 0777, c.source & 0777) << c.target;
  }
  // A link at the copy's name (to a missing file or to one that is there) is never written
  // through: the copy is refused, and the file it points at is neither made nor changed.
  std::filesystem::create_symlink(dir.path() / "linked.nnt", dir.path() / "11.nnt");
  ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
  std::error_code ec;
  EXPECT_FALSE(CopyFileOver(source, dir.path() / "11.nnt", ec));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "11.nnt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "linked.nnt"));
  std::ofstream(dir.path() / "linked.nnt", std::ios::binary) << "kept";
  EXPECT_FALSE(CopyFileOver(source, dir.path() / "11.nnt", ec));
  EXPECT_EQ(Raw(dir.path() / "linked.nnt"), "kept");
}

// Threads rewriting one file: each write ends whole (no descriptor is used by two at once or after
// it was closed), and the files kept open stay few.
TEST(UnchangedFile, RewritesFromSeveralThreadsEndWithOneWholeText) {
  TempFolder dir;
  const auto path = dir.path() / "NNECCFile.txt";
  const auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  // The watch's one descriptor, made at its first use, is none of the files kept open.
  platform::FileMark(dir.path() / "other.txt", platform::WatchFor::Name);
  const auto before = openFiles();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&path, t] {
      for (int i = 0; i < 200; ++i)
        EXPECT_NE(WriteIfChanged(path, "thread " + std::to_string(t) + " write " + std::to_string(100 + i) + "\r\n"),
                  Rewrite::Failed);   // texts of one length: a write of another never shows through
    });
  for (auto& thread : threads) thread.join();
  const std::string held = Raw(path);
  EXPECT_EQ(held.rfind("thread ", 0), 0u) << held;
  EXPECT_EQ(held.find("\r\n"), held.size() - 2) << held;
  EXPECT_LE(openFiles(), before + 1) << "one file kept open at most";
}

// Files looked at again and again are watched: once they are known, a look needs no stat. Whatever
// another program does to them between two looks is still seen at once, as a stat would see it.
TEST(UnchangedFile, WhatAnotherProgramDoesBetweenTwoLooksIsSeen) {
  const auto run = [](const std::filesystem::path& folder, const std::string& command) {
    const std::string line = "cd '" + folder.string() + "' && " + command;
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
  };
  struct Case {
    const char* command;   // run in the folder between the looks
  };
  const Case cases[] = {
      {"printf '2009\\r\\n' > f.txt"},   // same size
      {"printf '9' | dd of=f.txt conv=notrunc status=none"},
      {"truncate -s 3 f.txt"},
      {"printf 'longer text\\r\\n' >> f.txt"},
      {"printf '2004\\r\\n' > n.txt && mv n.txt f.txt"},   // replaced by a file with the same bytes
      {"printf '2009\\r\\n' > n.txt && mv n.txt f.txt"},
      {"rm f.txt"},
      {"mv f.txt away.txt"},
      {"chmod 400 f.txt"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    const auto file = dir.path() / "f.txt";
    // Rewritten: known to hold its bytes after a few looks.
    for (int i = 0; i < 3; ++i) ASSERT_NE(WriteIfChanged(file, "2004\r\n"), Rewrite::Failed);
    EXPECT_EQ(WriteIfChanged(file, "2004\r\n"), Rewrite::Same);
    run(dir.path(), c.command);
    const bool heldAlready = std::filesystem::exists(file) && Raw(file) == "2004\r\n";
    EXPECT_EQ(WriteIfChanged(file, "2004\r\n"), heldAlready ? Rewrite::Same : Rewrite::Written) << c.command;
    EXPECT_EQ(Raw(file), "2004\r\n") << c.command;
    if (std::filesystem::exists(dir.path() / "away.txt")) {
      EXPECT_EQ(Raw(dir.path() / "away.txt"), "2004\r\n") << "the moved file is left as it was";
    }
  }
  for (const Case& c : cases) {
    // Appended to: the bytes go to the file the path names now.
    TempFolder dir;
    const auto file = dir.path() / "f.txt";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(AppendToFile(file, "2004\r\n"));
    run(dir.path(), c.command);
    const std::string held = std::filesystem::exists(file) ? Raw(file) : std::string();
    EXPECT_TRUE(AppendToFile(file, "entry\r\n")) << c.command;
    EXPECT_EQ(Raw(file), held + "entry\r\n") << c.command;
  }
  for (const Case& c : cases) {
    // Copied from: the copy holds what the source holds now, with its permissions.
    TempFolder dir;
    const auto file = dir.path() / "f.txt";
    std::ofstream(file, std::ios::binary) << "2004\r\n";
    std::error_code ec;
    for (const char* name : {"1.nnt", "2.nnt", "3.nnt"}) ASSERT_TRUE(CopyFileOver(file, dir.path() / name, ec));
    run(dir.path(), c.command);
    const bool there = std::filesystem::exists(file);
    EXPECT_EQ(CopyFileOver(file, dir.path() / "4.nnt", ec), there) << c.command;
    if (!there) continue;
    EXPECT_EQ(Raw(dir.path() / "4.nnt"), Raw(file)) << c.command;
    EXPECT_EQ(std::filesystem::status(dir.path() / "4.nnt").permissions(), std::filesystem::status(file).permissions())
        << c.command;
  }
}

// A file rewritten with other bytes after every input is written without a look while its watch
// shows only this program's writes; whatever another program does to it, before the input or
// during it, the next rewrite still leaves exactly the new bytes at the path.
TEST(UnchangedFile, ARewriteWithOtherBytesEndsExactWhateverAnotherProgramDid) {
  const auto run = [](const std::filesystem::path& folder, const std::string& command) {
    const std::string line = "cd '" + folder.string() + "' && " + command;
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
  };
  const char* commands[] = {
      "printf 'a longer text someone else added\\r\\n' >> f.txt",
      "truncate -s 4096 f.txt",
      "printf 'X' | dd of=f.txt conv=notrunc status=none",
      "printf 'changed input: 5\\r\\n' > f.txt",
      "printf 'other\\r\\n' > n.txt && mv n.txt f.txt",
      "mv f.txt away.txt",
      "rm f.txt",
      "chmod 400 f.txt",
  };
  for (const bool duringInput : {false, true})
    for (const char* command : commands) {
      TempFolder dir;
      const auto file = dir.path() / "f.txt";
      int step = 0;
      const auto input = [&](const std::string& bytes, bool other) {
        const platform::FileWatchRound round;   // as an input's work looks at its files
        ++step;
        EXPECT_EQ(WriteIfChanged(file, bytes), Rewrite::Written) << command << ", step " << step;
        EXPECT_EQ(Raw(file), bytes) << command << ", step " << step;
        if (other) run(dir.path(), command);
      };
      for (int i = 0; i < 4; ++i) input("changed input: " + std::to_string(1000 + i) + " \r\n", false);
      input("changed input: 7 \r\n", duringInput);
      if (!duringInput) run(dir.path(), command);
      input("changed input: 8 \r\n", false);   // as long as the last: no cut unless the file is known longer
      input("9\r\n", false);
      if (std::filesystem::exists(dir.path() / "away.txt")) {
        EXPECT_EQ(Raw(dir.path() / "away.txt"), "changed input: 7 \r\n") << "the moved file is left as it was";
      }
    }
}

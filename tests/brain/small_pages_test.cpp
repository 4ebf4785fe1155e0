// A store read through in order (an index build, a backup copy, a copy aside, a sort's pass, cells
// read one after another) is
// left in the kernel's file cache in single pages: a cell write into a page that lies in a larger
// block costs the file system a walk over the whole block.
#include "brain/small_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "brain/brain_cell.h"
#include "brain/record_file.h"
#include "brain/record_scan.h"
#include "brain/store_backup.h"
#include "brain/store_check.h"
#include "support/test_ai.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kRecords = 6000;   // 30 MB: read in order, the kernel's read-ahead makes large blocks of it

const std::size_t kPage = std::size_t(::sysconf(_SC_PAGESIZE));

// A folder on the disk's file system, in the system's temporary folder, removed at the end. The
// tests' own folders lie in memory (TempFolder), whose files are not kept in the blocks looked at here.
class DiskFolder {
 public:
  DiskFolder() {
    std::string pattern = (fs::temp_directory_path() / "ai-small-pages-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~DiskFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  DiskFolder(const DiskFolder&) = delete;
  DiskFolder& operator=(const DiskFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Lets go of the file's cached pages (written to the disk first).
void Evict(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// The file's pages in the cache, and how many of them lie in blocks larger than a page; nullopt
// when the kernel does not tell (the page frame numbers and their flags need privileges).
struct CachedPages {
  std::size_t cached = 0, inLarge = 0;
  std::size_t largest = 0;   // pages in the largest block
};
std::optional<CachedPages> LookAtCache(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size == 0) return std::nullopt;
  const std::size_t bytes = std::size_t(st.st_size), pages = (bytes + kPage - 1) / kPage;
  void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return std::nullopt;
  // Only pages already cached are touched, and a touch reads nothing around them.
  ::madvise(map, bytes, MADV_RANDOM);
  std::vector<unsigned char> in(pages);
  std::optional<CachedPages> seen;
  const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  const int flags = ::open("/proc/kpageflags", O_RDONLY | O_CLOEXEC);
  if (pagemap >= 0 && flags >= 0 && ::mincore(map, bytes, in.data()) == 0) {
    seen.emplace();
    const auto* at = static_cast<const volatile unsigned char*>(map);
    std::size_t block = 0;   // pages of the block seen last, up to this one
    for (std::size_t p = 0; p < pages && seen; ++p) {
      if (!(in[p] & 1)) {
        block = 0;
        continue;
      }
      (void)at[p * kPage];
      std::uint64_t entry = 0, f = 0;
      const off_t slot = off_t((reinterpret_cast<std::uintptr_t>(map) / kPage + p) * sizeof entry);
      if (::pread(pagemap, &entry, sizeof entry, slot) != ssize_t(sizeof entry)) seen.reset();
      if (!seen || !(entry >> 63)) continue;   // not in memory after all
      const std::uint64_t frame = entry & ((std::uint64_t(1) << 55) - 1);
      if (frame == 0 || ::pread(flags, &f, sizeof f, off_t(frame * sizeof f)) != ssize_t(sizeof f)) {
        seen.reset();
        break;
      }
      ++seen->cached;
      constexpr std::uint64_t kCompoundHead = std::uint64_t(1) << 15, kCompoundTail = std::uint64_t(1) << 16;
      if (f & (kCompoundHead | kCompoundTail)) ++seen->inLarge;
      block = (f & kCompoundTail) && block > 0 ? block + 1 : 1;
      seen->largest = std::max(seen->largest, block);
    }
  }
  if (pagemap >= 0) ::close(pagemap);
  if (flags >= 0) ::close(flags);
  ::munmap(map, bytes);
  return seen;
}

class SmallPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::vector<unsigned char> records(std::size_t(kRecords) * brain::kCellSize);
    std::mt19937 random(7);
    for (auto& byte : records) byte = static_cast<unsigned char>(random());
    std::ofstream(store_, std::ios::binary).write(reinterpret_cast<const char*>(records.data()), std::streamsize(records.size()));
    Evict(store_);
    // What a plain read in order leaves: where that is single pages already, there is nothing to see.
    const int fd = ::open(store_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::vector<unsigned char> chunk(1 << 20);
    for (off_t at = 0; ::pread(fd, chunk.data(), chunk.size(), at) > 0; at += off_t(chunk.size())) {
    }
    ::close(fd);
    const std::optional<CachedPages> plain = LookAtCache(store_);
    if (!plain) GTEST_SKIP() << "the kernel does not tell which cached pages lie in larger blocks";
    if (plain->inLarge == 0) GTEST_SKIP() << "this file system keeps a file read in order in single pages anyway";
    Evict(store_);
  }

  DiskFolder dir_;
  const fs::path store_ = dir_.path() / "BrainDatabase.dat";
};

TEST_F(SmallPages, AStoreReadThroughInOrderStaysInSinglePages) {
  const struct {
    const char* reader;
    std::function<void(const fs::path& store, const fs::path& folder)> read;
  } readers[] = {
      {"the index build's scan",
       [](const fs::path& store, const fs::path&) {
         std::int64_t visited = 0;
         ASSERT_TRUE(brain::ScanRecords(store, {}, [&](int, const unsigned char*) { ++visited; }));
         EXPECT_EQ(visited, kRecords);
       }},
      {"the backup's whole copy",
       [](const fs::path& store, const fs::path& folder) {
         brain::StoreBackup backup;
         ASSERT_TRUE(backup.Start(store, folder / "BrainDatabase.bak", {}, brain::StoreBackup::kChunkBytes)) << backup.Error();
         EXPECT_EQ(backup.Finish(), brain::StoreBackup::Result::kDone) << backup.Error();
         EXPECT_EQ(fs::file_size(folder / "BrainDatabase.bak"), fs::file_size(store));
       }},
      {"a copy aside",
       [](const fs::path& store, const fs::path& folder) { ASSERT_TRUE(brain::CopyWhole(store, folder / "aside.dat")); }},
      {"a pass over the records",
       [](const fs::path& store, const fs::path&) {
         brain::RecordFile file(brain::kCellSize, 10);
         ASSERT_TRUE(file.Open(store));
         std::vector<unsigned char> record(brain::kCellSize);
         const brain::RecordFile::Pass pass(file);
         for (std::int64_t n = 1; n <= kRecords; ++n) ASSERT_TRUE(file.Read(n, record));
       }},
      {"records read one after another outside a pass",
       [](const fs::path& store, const fs::path&) {
         brain::RecordFile file(brain::kCellSize, 10);
         ASSERT_TRUE(file.Open(store));
         std::vector<unsigned char> record(brain::kCellSize);
         for (std::int64_t n = 1; n <= kRecords; ++n) ASSERT_TRUE(file.Read(n, record));
       }},
  };
  for (const auto& r : readers) {
    Evict(store_);
    r.read(store_, dir_.path());
    const std::optional<CachedPages> seen = LookAtCache(store_);
    ASSERT_TRUE(seen) << r.reader;
    const std::size_t pages = (std::size_t(kRecords) * brain::kCellSize + kPage - 1) / kPage;
    EXPECT_GT(seen->cached, pages * 9 / 10) << r.reader << " read the store";
    EXPECT_EQ(seen->inLarge, 0u) << r.reader << " left pages of the store in larger blocks";
  }
}

// A store written in long runs (a sort's runs of records, the sorted copy that is put in place of
// the store) is left in the cache in blocks no larger than the pieces it is written in, as if its
// records had been written one by one.
TEST(SmallPagesWritten, AStoreWrittenInLongRunsStaysInSmallBlocks) {
  constexpr std::size_t kWritePiece = std::size_t(16) << 10;   // the pieces the store is written in (record_file.cpp)
  DiskFolder dir;
  ASSERT_FALSE(dir.path().empty());
  std::vector<unsigned char> records(std::size_t(kRecords) * brain::kCellSize);
  std::mt19937 random(11);
  for (auto& byte : records) byte = static_cast<unsigned char>(random());
  {  // What one long write of a file leaves: where that is small blocks already, there is nothing to see.
    const fs::path plain = dir.path() / "plain.dat";
    const int fd = ::open(plain.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    for (std::size_t at = 0; at < records.size(); at += 1 << 20)
      ASSERT_GT(::pwrite(fd, records.data() + at, std::min<std::size_t>(1 << 20, records.size() - at), off_t(at)), 0);
    ::close(fd);
    const std::optional<CachedPages> seen = LookAtCache(plain);
    if (!seen) GTEST_SKIP() << "the kernel does not tell which cached pages lie in larger blocks";
    if (seen->largest * kPage <= kWritePiece) GTEST_SKIP() << "this file system keeps long writes in small blocks anyway";
  }
  const std::size_t run = 800 * brain::kCellSize;   // a sort's buffer of records
  const struct {
    const char* writer;
    bool blank;            // the file holds as many blank records at first, else none
    std::int64_t first;    // the record the bytes go to from
    std::function<void(brain::RecordFile& file)> write;
  } writers[] = {
      {"the store written over in one run", true, 1, [&](brain::RecordFile& file) { ASSERT_TRUE(file.WriteRecords(1, records)); }},
      {"a new file written in runs after its end", false, 1,
       [&](brain::RecordFile& file) {
         for (std::size_t at = 0; at < records.size(); at += run) {
           const std::size_t bytes = std::min(run, records.size() - at);
           ASSERT_TRUE(file.WriteRecords(std::int64_t(at / brain::kCellSize) + 1, std::span(records).subspan(at, bytes)));
         }
       }},
      {"a run that begins inside a page", true, 3,
       [&](brain::RecordFile& file) {
         ASSERT_TRUE(file.WriteRecords(3, std::span(records).subspan(0, records.size() - 2 * brain::kCellSize)));
       }},
  };
  for (const auto& w : writers) {
    const fs::path store = dir.path() / "BrainDatabase.dat";
    fs::remove(store);
    {
      const int fd = ::open(store.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, w.blank ? off_t(records.size()) : 0), 0);
      ::close(fd);
    }
    brain::RecordFile file(brain::kCellSize, 10);
    ASSERT_TRUE(file.Open(store));
    w.write(file);
    file.Close();
    std::vector<unsigned char> back(records.size());
    std::ifstream(store, std::ios::binary).read(reinterpret_cast<char*>(back.data()), std::streamsize(back.size()));
    const std::size_t skip = std::size_t(w.first - 1) * brain::kCellSize;
    EXPECT_TRUE(std::equal(records.begin(), records.end() - std::ptrdiff_t(skip), back.begin() + std::ptrdiff_t(skip))) << w.writer;
    const std::optional<CachedPages> seen = LookAtCache(store);
    ASSERT_TRUE(seen) << w.writer;
    EXPECT_GT(seen->cached, records.size() / kPage * 9 / 10) << w.writer << " left the store in the cache";
    EXPECT_LE(seen->largest * kPage, kWritePiece) << w.writer << " left the store in larger blocks";
  }
}

// What a reader asks for ahead of itself: up to two stretches ahead once less than one lies asked
// for, never beyond the end; going back starts anew.
TEST(ReadAhead, AsksForTheStretchesAheadOnce) {
  constexpr off_t S = brain::ReadAhead::kStretch;
  brain::ReadAhead ahead(-1, 5 * S + 100);   // no file: only what it asks for is looked at
  const struct {
    off_t at;
    brain::ReadAhead::Asked asked;
  } steps[] = {
      {0, {0, 2 * S}},
      {S / 2, {}},
      {S, {}},   // a whole stretch still lies asked for ahead
      {S + 1, {2 * S, 3 * S + 1}},
      {2 * S, {}},
      {3 * S, {3 * S + 1, 5 * S}},
      {4 * S + 1, {5 * S, 5 * S + 100}},   // not beyond the end
      {5 * S, {}},
      {5 * S + 100, {}},
      {3 * S + 200, {}},   // back, but within the last two stretches asked for
      {0, {0, 2 * S}},   // back before it: a run of its own
  };
  for (const auto& step : steps) {
    const brain::ReadAhead::Asked asked = ahead.Reached(step.at);
    EXPECT_EQ(asked.from, step.asked.from) << "at " << step.at;
    EXPECT_EQ(asked.to, step.asked.to) << "at " << step.at;
  }
}

}  // namespace

#include "brain/record_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/full_disk.h"
#include "support/test_ai.h"

using brain::RecordFile;

namespace {

constexpr std::size_t kSize = 8;
using Record = std::array<unsigned char, kSize>;

Record Filled(unsigned char value) {
  Record r;
  r.fill(value);
  return r;
}

// Record n of a model of a file's bytes: zeros beyond its end, as a read beyond a file's end gives.
Record ModelRecord(const std::string& model, int n) {
  Record r{};
  for (std::size_t i = 0; i < kSize; ++i) {
    const std::size_t at = std::size_t(n - 1) * kSize + i;
    r[i] = at < model.size() ? static_cast<unsigned char>(model[at]) : 0;
  }
  return r;
}

// Record n of the model becomes r; the model grows when n lies beyond its end.
void PutModelRecord(std::string& model, int n, const Record& r) {
  const std::size_t at = std::size_t(n - 1) * kSize;
  if (model.size() < at + kSize) model.resize(at + kSize, '\0');
  std::copy(r.begin(), r.end(), model.begin() + std::ptrdiff_t(at));
}

// Record n read whole is the model's, and so is the copy the object knows of it, when it knows one.
void ExpectReadAsModel(const RecordFile& file, const std::string& model, int n, int step) {
  Record r{};
  ASSERT_TRUE(file.Read(n, r));
  ASSERT_EQ(r, ModelRecord(model, n)) << "read " << n << " at step " << step;
  if (const unsigned char* known = file.KnownRecord(n)) {
    ASSERT_TRUE(std::equal(r.begin(), r.end(), known)) << "known " << n << " at step " << step;
  }
}

// Three bytes of record n, from a random place in it, read as the model holds them.
void ExpectPartReadAsModel(const RecordFile& file, const std::string& model, int n, std::mt19937& random) {
  std::array<unsigned char, 3> part{};
  const std::size_t from = random() % (kSize - 2);
  ASSERT_TRUE(file.ReadPart(n, from, part));
  const Record whole = ModelRecord(model, n);
  ASSERT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + std::ptrdiff_t(from))) << "part of " << n;
}

// A part write of record n, as r: the copy the write tells of is the record as written and the
// one the object knows of it now, for a record it knew before the write; there is none for another.
void ExpectWrittenCopy(const RecordFile& file, bool knownBefore, int n, const Record& r, int step) {
  const unsigned char* copy = file.LastWriteCopy();
  if (!knownBefore) {
    ASSERT_EQ(copy, nullptr) << "record " << n << " at step " << step;
    return;
  }
  ASSERT_NE(copy, nullptr) << "record " << n << " at step " << step;
  ASSERT_TRUE(std::equal(r.begin(), r.end(), copy)) << "record " << n << " at step " << step;
  ASSERT_EQ(copy, file.KnownRecord(n)) << "record " << n << " at step " << step;
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? std::size_t(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(std::size_t(in.gcount()));
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST(RecordFile, KeptRecordsAreWrittenThroughAndReadBackAsWritten) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  RecordFile file(kSize, 4);
  ASSERT_TRUE(file.Open(path));
  for (int n = 1; n <= 6; ++n) ASSERT_TRUE(file.Write(n, Filled(static_cast<unsigned char>(n))));
  Record r{};
  ASSERT_TRUE(file.Read(2, r));
  ASSERT_TRUE(file.Write(2, Filled(0x22)));
  ASSERT_TRUE(file.Write(2, Filled(0x22)));   // unchanged: the file already holds it
  ASSERT_TRUE(file.Write(6, Filled(0x66)));

  for (int n = 1; n <= 6; ++n) {
    ASSERT_TRUE(file.Read(n, r));
    const unsigned char expected = n == 2 ? 0x22 : n == 6 ? 0x66 : static_cast<unsigned char>(n);
    EXPECT_EQ(r, Filled(expected)) << n;
  }
  // The file holds every write at once, without a flush or a close.
  const std::string bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), 6 * kSize);
  EXPECT_EQ(bytes.substr(kSize, kSize), std::string(kSize, '\x22'));
  EXPECT_EQ(bytes.substr(5 * kSize, kSize), std::string(kSize, '\x66'));
}

// A record the file does not hold whole reads as zeros there, but writing those same bytes must
// still put the whole record into the file.
TEST(RecordFile, RecordsBeyondTheEndAreWrittenEvenWhenTheyReadTheSame) {
  struct Case {
    const char* name;
    std::string before;   // the file before
    int record;
  };
  for (const Case& c : {Case{"beyond the end", std::string(kSize, '\1'), 3},
                        Case{"partial last record", std::string(kSize + 3, '\0'), 2}}) {
    TempFolder folder;
    const auto path = folder.path() / "records.dat";
    WriteFileBytes(path, c.before);
    RecordFile file(kSize, 4);
    ASSERT_TRUE(file.Open(path));
    Record r = Filled(9);
    ASSERT_TRUE(file.Read(c.record, r));
    EXPECT_EQ(r, Filled(0)) << c.name;
    ASSERT_TRUE(file.Write(c.record, r));
    EXPECT_EQ(std::filesystem::file_size(path), std::size_t(c.record) * kSize) << c.name;
    EXPECT_EQ(file.RecordCount(), c.record) << c.name;
  }
}

// The store file is replaced while closed (a sort, a restore): what was kept before must not be
// read from the new file.
TEST(RecordFile, OpeningAgainForgetsTheKeptRecords) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  RecordFile file(kSize, 4);
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.Write(1, Filled(1)));
  Record r{};
  ASSERT_TRUE(file.Read(1, r));
  file.Close();

  WriteFileBytes(path, std::string(kSize, '\7'));
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.Read(1, r));
  EXPECT_EQ(r, Filled(7));
  // And a write of what the old file held is not taken for "unchanged".
  ASSERT_TRUE(file.Write(1, Filled(1)));
  EXPECT_EQ(FileBytes(path), std::string(kSize, '\1'));
}

TEST(RecordFile, APartOfARecordReadsAsTheWholeRecordWouldThere) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  // Record 1 kept, record 3 not kept, record 4 half in the file, record 5 beyond the end.
  std::string bytes;
  for (int n = 1; n <= 3; ++n)
    for (std::size_t i = 0; i < kSize; ++i) bytes += char(n * 16 + int(i));
  bytes += "\x41\x42\x43\x44";
  WriteFileBytes(path, bytes);
  RecordFile file(kSize, 1);
  ASSERT_TRUE(file.Open(path));
  Record whole{};
  ASSERT_TRUE(file.Read(1, whole));   // now kept

  for (const int n : {1, 3, 4, 5}) {
    Record expected{};
    ASSERT_TRUE(file.Read(n, expected));
    std::array<unsigned char, 3> part{9, 9, 9};
    ASSERT_TRUE(file.ReadPart(n, 2, part)) << n;
    EXPECT_TRUE(std::equal(part.begin(), part.end(), expected.begin() + 2)) << n;
  }
  std::array<unsigned char, 3> part{};
  EXPECT_FALSE(file.ReadPart(1, kSize - 2, part)) << "the part runs past the record";
  EXPECT_FALSE(file.ReadPart(0, 0, part));
}

// A part read of a reserved cell keeps the cell, so the tick's 175 compares need no file reads;
// what the part read gives must still be the file's bytes.
TEST(RecordFileParts, APartReadOfAKeptRecordGivesTheFilesBytes) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  brain::RecordFile file(8, 4);
  ASSERT_TRUE(file.Open(path));
  const std::array<unsigned char, 8> first{1, 2, 3, 4, 5, 6, 7, 8}, second{9, 9, 9, 9, 0, 0, 0, 0};
  ASSERT_TRUE(file.Write(2, first));
  file.Close();
  ASSERT_TRUE(file.Open(path));
  if (!file.Mapped()) {
    EXPECT_EQ(file.Version(2), 0u) << "nothing kept yet";
  }
  std::array<unsigned char, 3> part{};
  ASSERT_TRUE(file.ReadPart(2, 2, part));
  EXPECT_EQ(part, (std::array<unsigned char, 3>{3, 4, 5}));
  const std::uint64_t seen = file.Version(2);
  EXPECT_NE(seen, 0u) << "the part read keeps the record";
  ASSERT_TRUE(file.Write(2, first));
  EXPECT_EQ(file.Version(2), seen) << "a write of the same bytes changes nothing";
  ASSERT_TRUE(file.Write(2, second));
  EXPECT_NE(file.Version(2), seen);
  ASSERT_TRUE(file.ReadPart(2, 2, part));
  EXPECT_EQ(part, (std::array<unsigned char, 3>{9, 9, 0}));
  ASSERT_TRUE(file.ReadPart(3, 0, part)) << "a record beyond the end";
  EXPECT_EQ(part, (std::array<unsigned char, 3>{0, 0, 0}));
  ASSERT_TRUE(file.Write(3, first));
  ASSERT_TRUE(file.ReadPart(3, 5, part)) << "the record written after a part read beyond the end";
  EXPECT_EQ(part, (std::array<unsigned char, 3>{6, 7, 8}));
}

// A kept record is written from its first changed byte to its last: whatever bytes change, the
// file must end up holding the new record whole, and its neighbours as they were.
TEST(RecordFile, AChangedKeptRecordLeavesTheFileHoldingTheNewRecordWhole) {
  struct Case {
    const char* name;
    std::vector<std::size_t> changed;   // bytes of record 2 given a new value
  };
  for (const Case& c : {Case{"first byte", {0}}, Case{"last byte", {kSize - 1}}, Case{"middle run", {3, 4, 5}},
                        Case{"both ends", {0, kSize - 1}}, Case{"every byte", {0, 1, 2, 3, 4, 5, 6, 7}},
                        Case{"two apart", {2, 6}}}) {
    TempFolder folder;
    const auto path = folder.path() / "records.dat";
    RecordFile file(kSize, 4);
    ASSERT_TRUE(file.Open(path));
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(file.Write(n, Filled(static_cast<unsigned char>(0x10 * n))));
    Record next = Filled(0x20);
    for (std::size_t at : c.changed) next[at] = static_cast<unsigned char>(0xA0 + at);
    ASSERT_TRUE(file.Write(2, next)) << c.name;
    const std::string expected = std::string(kSize, '\x10') + std::string(next.begin(), next.end()) + std::string(kSize, '\x30');
    EXPECT_EQ(FileBytes(path), expected) << c.name;
    // And the kept copy follows: writing the first record back changes those bytes again.
    ASSERT_TRUE(file.Write(2, Filled(0x20))) << c.name;
    EXPECT_EQ(FileBytes(path).substr(kSize, kSize), std::string(kSize, '\x20')) << c.name;
  }
}

// Where the file system overwrites in place (tmpfs here, ext4 on most desktops) the kept records a
// file holds when it is opened are mapped. Whether mapped or not, a record file must read and write
// the same: a file with a hole, a write of part of a mapped record, one that changes nothing, a
// record beyond the mapped ones, and a process killed right after a write.
// A write reports the first and one past the last byte that changed (the indexes look only there),
// wherever they lie against the blocks the comparison passes at a time.
TEST(RecordFile, TheChangedBytesOfACellSizedRecordAreFoundWhereverTheyLie) {
  constexpr std::size_t kCell = 5108;
  struct Case {
    std::size_t first, last;
  };
  const Case cases[] = {{0, 0},     {1, 1},      {15, 16},    {16, 16},   {17, 63},     {63, 64},
                        {64, 127},  {127, 128},  {200, 200},  {100, 5107}, {5107, 5107}, {5044, 5091},
                        {5092, 5092}, {0, 5107}, {1, 5106},   {4096, 4111}};
  TempFolder folder;
  const auto path = folder.path() / "cells.dat";
  WriteFileBytes(path, std::string(2 * kCell, '\7'));
  RecordFile file(kCell, 2);
  ASSERT_TRUE(file.Open(path));
  std::vector<unsigned char> record(kCell, 7);
  for (const bool part : {false, true}) {
    for (const Case& c : cases) {
      const std::string name = std::to_string(c.first) + ".." + std::to_string(c.last) + (part ? " part" : " whole");
      std::vector<unsigned char> next = record;
      next[c.first] ^= 0x5A;
      next[c.last] ^= 0xA5;
      if (c.last > c.first + 2) next[(c.first + c.last) / 2] ^= 1;   // a change between them too
      if (part) {
        // The part given reaches a little beyond the changes on both sides, as a field write does.
        const std::size_t from = c.first >= 5 ? c.first - 5 : 0, end = std::min(kCell, c.last + 30);
        ASSERT_TRUE(file.WritePart(1, from, std::span<const unsigned char>(next).subspan(from, end - from))) << name;
      } else {
        ASSERT_TRUE(file.Write(1, next)) << name;
      }
      EXPECT_EQ(file.LastWriteFirst(), c.first) << name;
      EXPECT_EQ(file.LastWriteEnd(), c.last + 1) << name;
      record = next;
      ASSERT_EQ(FileBytes(path).substr(0, kCell), std::string(record.begin(), record.end())) << name;
      ASSERT_TRUE(file.Write(1, record));
      EXPECT_EQ(file.LastWriteFirst(), file.LastWriteEnd()) << name << ": written again, nothing changed";
    }
  }
}

// A run of records written together leaves the file as writing each would, with kept records or
// none, over records there or beyond the end; on a full disk no partial record stays at the end.
TEST(RecordFile, ARunOfRecordsIsWrittenAsEachRecordWouldBe) {
  struct Case {
    std::int64_t kept;
    int first;    // the run's first record
    int count;
  };
  for (const Case c : {Case{0, 1, 5}, Case{0, 3, 4}, Case{0, 7, 2}, Case{4, 2, 5}, Case{4, 6, 3}}) {
    const std::string name = "kept " + std::to_string(c.kept) + ", records " + std::to_string(c.first) + " on";
    TempFolder folder;
    const auto path = folder.path() / "run.dat";
    const auto expectedPath = folder.path() / "each.dat";
    const std::string before(4 * kSize, '\5');   // four records there at the start
    WriteFileBytes(path, before);
    WriteFileBytes(expectedPath, before);
    std::vector<unsigned char> run;
    for (int k = 0; k < c.count; ++k) {
      const Record r = Filled(static_cast<unsigned char>(0x10 + k));
      run.insert(run.end(), r.begin(), r.end());
    }
    RecordFile each(kSize, c.kept);
    ASSERT_TRUE(each.Open(expectedPath));
    for (int k = 0; k < c.count; ++k)
      ASSERT_TRUE(each.Write(c.first + k, std::span(run).subspan(std::size_t(k) * kSize, kSize)));
    RecordFile file(kSize, c.kept);
    ASSERT_TRUE(file.Open(path));
    Record r{};
    ASSERT_TRUE(file.Read(2, r));   // a kept record read before the run overwrites it
    ASSERT_TRUE(file.WriteRecords(c.first, run)) << name;
    EXPECT_EQ(FileBytes(path), FileBytes(expectedPath)) << name;
    EXPECT_EQ(file.RecordCount(), each.RecordCount()) << name;
    for (int k = 0; k < c.count; ++k) {
      ASSERT_TRUE(file.Read(c.first + k, r));
      EXPECT_EQ(r, Filled(static_cast<unsigned char>(0x10 + k))) << name << ", record " << c.first + k;
    }
    EXPECT_FALSE(file.WriteRecords(c.first, std::span(run).first(kSize + 1))) << "not a whole number of records";
  }

  TempFolder folder;
  const auto path = folder.path() / "full.dat";
  RecordFile file(kSize);
  ASSERT_TRUE(file.Open(path));
  std::vector<unsigned char> run(6 * kSize, 0x33);
  {
    FullDisk full(3 * kSize + kSize / 2);   // room for three and a half records
    EXPECT_FALSE(file.WriteRecords(1, run));
  }
  EXPECT_EQ(FileBytes(path), std::string(3 * kSize, '\x33')) << "the whole records written stay, the partial one goes";
  EXPECT_EQ(file.RecordCount(), 3);
  ASSERT_TRUE(file.WriteRecords(4, std::span(run).first(3 * kSize)));
  EXPECT_EQ(FileBytes(path), std::string(6 * kSize, '\x33'));
}

// In a pass, records read one after another come from a window of the file read ahead and from
// the recent copies: a run written over them must be what they read as from then on.
TEST(RecordFile, ARunWrittenInAPassIsWhatItsRecordsReadAsAfterwards) {
  constexpr int kRecords = 100;
  TempFolder folder;
  const auto path = folder.path() / "pass.dat";
  std::string model;
  for (int n = 1; n <= kRecords; ++n) model += std::string(kSize, char(n));
  WriteFileBytes(path, model);
  RecordFile file(kSize, 2);
  ASSERT_TRUE(file.Open(path));
  const auto expected = [&](int n) {
    Record r{};
    std::copy_n(model.begin() + std::ptrdiff_t(std::size_t(n - 1) * kSize), kSize, r.begin());
    return r;
  };
  const auto readAll = [&](const std::string& when) {
    for (int n = 3; n <= kRecords; ++n) {
      Record r{};
      ASSERT_TRUE(file.Read(n, r));
      ASSERT_EQ(r, expected(n)) << when << ", record " << n;
      if (const unsigned char* known = file.KnownRecord(n)) {
        ASSERT_TRUE(std::equal(r.begin(), r.end(), known)) << when << ", known record " << n;
      }
    }
  };
  {
    RecordFile::Pass pass(file);
    readAll("first pass read");
    Record r{};
    ASSERT_TRUE(file.Read(60, r));   // a recent copy, beside the window
    for (const auto& [first, count] : {std::pair{3, 4}, {30, 40}, {60, 1}, {kRecords - 4, 5}}) {
      std::vector<unsigned char> run;
      for (int k = 0; k < count; ++k) {
        const Record w = Filled(static_cast<unsigned char>(0x80 + first + k));
        run.insert(run.end(), w.begin(), w.end());
        std::copy(w.begin(), w.end(), model.begin() + std::ptrdiff_t(std::size_t(first + k - 1) * kSize));
      }
      ASSERT_TRUE(file.WriteRecords(first, run));
      for (int k = 0; k < count; ++k) {   // before anything else is read
        Record r{};
        ASSERT_TRUE(file.Read(first + k, r));
        ASSERT_EQ(r, expected(first + k)) << "record " << first + k << " of the run from " << first;
      }
      readAll("after the run from " + std::to_string(first));
    }
  }
  readAll("after the pass");
  file.Close();
  EXPECT_EQ(FileBytes(path), model);
}

TEST(RecordFile, MappedAndUnmappedKeptRecordsReadAndWriteAlike) {
  struct Place {
    const char* name;
    std::filesystem::path base;
  };
  std::vector<Place> places{{"temporary folder", std::filesystem::temp_directory_path()}};
  if (std::filesystem::is_directory("/dev/shm")) places.push_back({"tmpfs", "/dev/shm"});
  for (const Place& place : places) {
    std::string pattern = (place.base / "ai-map-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data())) << place.name;
    const std::filesystem::path folder = pattern;
    const auto path = folder / "records.dat";
    {
      // Records 1 and 2 a hole, record 3 written.
      std::ofstream out(path, std::ios::binary);
      out.seekp(2 * kSize);
      out << std::string(kSize, '\3');
    }
    RecordFile file(kSize, 4);
    ASSERT_TRUE(file.Open(path)) << place.name;
    if (place.base == "/dev/shm") {
      EXPECT_TRUE(file.Mapped()) << "tmpfs overwrites in place";
    }
    EXPECT_EQ(file.RecordCount(), 3) << place.name;
    Record r = Filled(9);
    ASSERT_TRUE(file.Read(1, r));
    EXPECT_EQ(r, Filled(0)) << place.name;

    Record next = Filled(0);
    next[2] = 0x42;
    next[3] = 0x43;
    const std::uint64_t before = file.Version(1);
    ASSERT_TRUE(file.Write(1, next)) << place.name;
    EXPECT_EQ(file.LastWriteFirst(), 2u);
    EXPECT_EQ(file.LastWriteEnd(), 4u);
    EXPECT_NE(file.Version(1), before) << place.name;
    // The file holds the write at once, as another reader sees it.
    EXPECT_EQ(FileBytes(path).substr(0, kSize), std::string(next.begin(), next.end())) << place.name;
    const std::uint64_t after = file.Version(1);
    ASSERT_TRUE(file.Write(1, next));
    EXPECT_EQ(file.LastWriteFirst(), file.LastWriteEnd()) << "nothing changed";
    EXPECT_EQ(file.Version(1), after) << place.name;

    // Record 4 lies beyond the file as it was opened: written to the file, the file grows.
    ASSERT_TRUE(file.Write(4, Filled(4))) << place.name;
    EXPECT_EQ(file.RecordCount(), 4) << place.name;
    ASSERT_TRUE(file.Read(4, r));
    EXPECT_EQ(r, Filled(4)) << place.name;
    EXPECT_EQ(FileBytes(path).size(), 4 * kSize) << place.name;

    // A process that writes and is killed before it closes the file loses nothing.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordFile other(kSize, 4);
      // Record 2 is written several times: mapped, the first write of a page goes by a system
      // call and the later ones as memory; the last one must be in the file either way.
      if (!other.Open(path)) ::_exit(1);
      for (int k = 0x70; k <= 0x77; ++k)
        if (!other.Write(2, Filled(static_cast<unsigned char>(k)))) ::_exit(1);
      if (!other.Write(4, Filled(0x44))) ::_exit(1);
      ::kill(::getpid(), SIGKILL);
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << place.name;
    file.Close();
    const std::string bytes = FileBytes(path);
    EXPECT_EQ(bytes.substr(kSize, kSize), std::string(kSize, '\x77')) << place.name;
    EXPECT_EQ(bytes.substr(3 * kSize, kSize), std::string(kSize, '\x44')) << place.name;
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.Read(1, r));
    EXPECT_EQ(r, next) << place.name;
    std::filesystem::remove_all(folder);
  }
}

// Kept records (mapped or in memory), the other mapped records, the recent records beside them and
// records read from the file must all behave as one plain file: random reads, part reads, writes and
// part writes (many of them leaving a record as it was or changing one byte), over more records than
// are kept, mapped or recent, openings again, mapped memory let go and passes over many records
// (reads in windows, writes through system calls) begun and ended in between, against a model of
// the file's bytes.
TEST(RecordFile, EveryKindOfKeptRecordBehavesAsThePlainFile) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  std::string model(5 * kSize, '\0');
  for (std::size_t i = 0; i < model.size(); ++i) model[i] = char(i);
  WriteFileBytes(path, model);
  RecordFile file(kSize, 2);
  ASSERT_TRUE(file.Open(path));
  std::optional<RecordFile::Pass> pass;
  std::mt19937 random(11);
  const auto expected = [&](int n) { return ModelRecord(model, n); };
  for (int step = 0; step < 3000; ++step) {
    const int n = 1 + int(random() % 16);
    switch (random() % 6) {
      case 0:
      case 1: {
        ASSERT_NO_FATAL_FAILURE(ExpectReadAsModel(file, model, n, step));
        // A record the object still knows (kept or recent) is the record the file holds.
        const int other = 1 + int(random() % 16);
        if (const unsigned char* known = file.KnownRecord(other)) {
          const Record held = expected(other);
          ASSERT_TRUE(std::equal(held.begin(), held.end(), known)) << "known " << other << " at step " << step;
        }
        break;
      }
      case 2: {
        ASSERT_NO_FATAL_FAILURE(ExpectPartReadAsModel(file, model, n, random));
        break;
      }
      case 5:
        if (random() % 8 == 0) {
          file.Close();
          ASSERT_TRUE(file.Open(path));
          // Mapped, it maps every whole record it holds, not only the kept ones.
          if (file.Mapped()) {
            ASSERT_EQ(file.MappedRecords(), std::int64_t(model.size() / kSize));
          }
          break;
        }
        if (random() % 8 == 1) {   // the memory of some records let go: they still read as the file
          file.LeaveMapped(1 + int(random() % 16), 1 + int(random() % 16));
          break;
        }
        if (random() % 4 == 1) {
          if (pass)
            pass.reset();
          else
            pass.emplace(file);
          break;
        }
        [[fallthrough]];
      default: {
        Record r = expected(n);
        if (random() % 3 != 0) r[random() % kSize] = static_cast<unsigned char>(random());
        if (random() % 2 == 0) {
          // A part write of a few bytes around the change (or none), within the record.
          const std::size_t from = random() % kSize;
          const std::size_t size = std::min<std::size_t>(kSize - from, random() % 6);
          const Record before = expected(n);
          for (std::size_t i = 0; i < kSize; ++i)
            if (i < from || i >= from + size) r[i] = before[i];
          const bool known = file.KnownRecord(n) != nullptr;
          ASSERT_TRUE(file.WritePart(n, from, std::span(r).subspan(from, size)));
          ASSERT_NO_FATAL_FAILURE(ExpectWrittenCopy(file, known, n, r, step));
          for (std::size_t i = 0; i < kSize; ++i)
            if (r[i] != before[i] && n <= std::int64_t(model.size() / kSize)) {
              ASSERT_TRUE(i >= file.LastWriteFirst() && i < file.LastWriteEnd()) << "changed byte " << i;
            }
        } else {
          ASSERT_TRUE(file.Write(n, r));
        }
        PutModelRecord(model, n, r);
        ASSERT_EQ(file.RecordCount(), std::int64_t(model.size() / kSize));
        break;
      }
    }
    if (step % 50 == 0) {
      ASSERT_EQ(FileBytes(path), model) << "the file at step " << step;
    }
  }
  EXPECT_EQ(FileBytes(path), model);
}

// Far more records beyond the kept ones than are kept as recent copies, read, written whole and in
// parts in a random order, with a pass now and then: each reads as the file holds it, and the file
// holds what was written.
TEST(RecordFile, ManyRecordsBeyondTheKeptOnesReadAndWriteAsThePlainFile) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  constexpr int kRecords = 700;
  std::string model(2 * kSize, '\0');
  WriteFileBytes(path, model);
  RecordFile file(kSize, 2);
  ASSERT_TRUE(file.Open(path));
  std::optional<RecordFile::Pass> pass;
  std::mt19937 random(5);
  const auto expected = [&](int n) { return ModelRecord(model, n); };
  const auto put = [&](int n, const Record& r) { PutModelRecord(model, n, r); };
  for (int n = 3; n <= kRecords; ++n) {   // added one after another, as new cells are
    const Record r = Filled(static_cast<unsigned char>(n));
    ASSERT_TRUE(file.Write(n, r));
    put(n, r);
  }
  for (int step = 0; step < 20000; ++step) {
    // Most of the time among a few hundred records, now and then anywhere.
    const int n = random() % 4 == 0 ? 1 + int(random() % kRecords) : kRecords - int(random() % 300);
    switch (random() % 6) {
      case 5: {   // a run of records written together, as a pass rewrites them
        const int count = 1 + int(random() % 5);
        const int first = std::min(n, kRecords + 2 - count);
        std::vector<unsigned char> run;
        for (int k = 0; k < count; ++k) {
          Record r = expected(first + k);
          r[random() % kSize] = static_cast<unsigned char>(random());
          run.insert(run.end(), r.begin(), r.end());
          put(first + k, r);
        }
        ASSERT_TRUE(file.WriteRecords(first, run));
        break;
      }
      case 0:
      case 1: {
        ASSERT_NO_FATAL_FAILURE(ExpectReadAsModel(file, model, n, step));
        break;
      }
      case 2: {
        Record r = expected(n);
        const std::size_t at = random() % kSize;
        r[at] = static_cast<unsigned char>(random());
        const bool known = file.KnownRecord(n) != nullptr;
        ASSERT_TRUE(file.WritePart(n, at, std::span(r).subspan(at, 1)));
        ASSERT_NO_FATAL_FAILURE(ExpectWrittenCopy(file, known, n, r, step));
        put(n, r);
        break;
      }
      case 3:
        if (random() % 200 == 0) {
          if (pass)
            pass.reset();
          else
            pass.emplace(file);
          break;
        }
        [[fallthrough]];
      default: {
        Record r = expected(n);
        r[random() % kSize] = static_cast<unsigned char>(random());
        ASSERT_TRUE(file.Write(n, r));
        put(n, r);
        break;
      }
    }
    if (step % 1000 == 0) {
      ASSERT_EQ(FileBytes(path), model) << "the file at step " << step;
    }
  }
  pass.reset();
  file.Close();
  EXPECT_EQ(FileBytes(path), model);
}

// Outside a pass, a run of records read one after another comes from windows that grow as the run
// goes on. Runs of every length, with the records ahead of the reader (in the window or beyond
// it) written whole, in parts and in runs between the reads, read as the file holds them.
TEST(RecordFile, RunsReadOutsideAPassReadAsThePlainFile) {
  constexpr int kRecords = 300;
  TempFolder folder;
  const auto path = folder.path() / "runs.dat";
  std::string model;
  for (int n = 1; n <= kRecords; ++n) model += std::string(kSize, char(n));
  WriteFileBytes(path, model);
  RecordFile file(kSize, 2);
  ASSERT_TRUE(file.Open(path));
  const auto put = [&](int n, const Record& r) {
    std::copy(r.begin(), r.end(), model.begin() + std::ptrdiff_t(std::size_t(n - 1) * kSize));
  };
  int first = 3;
  for (const int length : {2, 3, 4, 5, 9, 17, 40, 100}) {
    for (int k = 0; k < length; ++k) {
      const int n = first + k;
      Record r{};
      ASSERT_TRUE(file.Read(n, r));
      ASSERT_EQ(r, ModelRecord(model, n)) << "record " << n << " of the run of " << length;
      const int ahead = std::min(kRecords, n + 1 + k % 7);
      Record w = Filled(static_cast<unsigned char>(0x40 + n + k));
      switch (k % 4) {
        case 0:
          ASSERT_TRUE(file.Write(ahead, w));
          put(ahead, w);
          break;
        case 1: {
          Record part = ModelRecord(model, ahead);
          part[k % kSize] = w[0];
          ASSERT_TRUE(file.WritePart(ahead, k % kSize, std::span(part).subspan(k % kSize, 1)));
          put(ahead, part);
          break;
        }
        case 2: {
          const int count = std::min(3, kRecords + 1 - ahead);
          std::vector<unsigned char> run;
          for (int c = 0; c < count; ++c) {
            const Record x = Filled(static_cast<unsigned char>(0x90 + ahead + c));
            run.insert(run.end(), x.begin(), x.end());
            put(ahead + c, x);
          }
          ASSERT_TRUE(file.WriteRecords(ahead, run));
          break;
        }
        default:
          break;   // a plain read
      }
    }
    first += length + 5;   // the next run starts past a gap
  }
  file.Close();
  EXPECT_EQ(FileBytes(path), model);
}

// While a hold is on, a record whose copy the object keeps in its own memory is written to that
// copy only; the file takes it when the outermost hold ends. A record the file does not hold yet
// and a mapped kept record go to the file at once, so that a cell is never counted before it is
// there.
TEST(RecordFileHold, ARecordWrittenWhileHeldReachesTheFileWhenTheHoldEnds) {
  struct Case {
    const char* name;
    bool mapped;      // the file holds whole records when it is opened: the kept ones are mapped
    int record;
    bool held;        // the file takes the first write only when the hold ends
  };
  for (const Case& c : {Case{"a recent record", true, 5, true}, Case{"a kept record in memory", false, 2, true},
                        Case{"a mapped kept record", true, 2, false}, Case{"a record beyond the end", true, 9, false},
                        Case{"a recent record beside memory-kept ones", false, 5, true}}) {
    TempFolder folder;
    const auto path = folder.path() / "records.dat";
    if (c.mapped) WriteFileBytes(path, std::string(6 * kSize, '\1'));
    RecordFile file(kSize, 3);
    ASSERT_TRUE(file.Open(path)) << c.name;
    if (!c.mapped) {
      for (int n = 1; n <= 6; ++n) ASSERT_TRUE(file.Write(n, Filled(1))) << c.name;
    }
    Record r{};
    ASSERT_TRUE(file.Read(c.record, r)) << c.name;   // kept or recent from here on
    const std::string before = FileBytes(path);
    const auto with = [&](const Record& record) {
      std::string bytes = before;
      bytes.resize(std::max(bytes.size(), std::size_t(c.record) * kSize), '\0');
      std::copy(record.begin(), record.end(), bytes.begin() + std::ptrdiff_t((c.record - 1) * kSize));
      return bytes;
    };

    file.BeginHold();
    file.BeginHold();   // nested: only the outermost end writes
    ASSERT_TRUE(file.Write(c.record, Filled(7))) << c.name;
    EXPECT_EQ(FileBytes(path), c.held ? before : with(Filled(7))) << c.name;
    EXPECT_EQ(file.HeldRecords(), c.held ? 1u : 0u) << c.name;
    Record part = Filled(7);
    part[3] = 0x33;
    ASSERT_TRUE(file.WritePart(c.record, 3, std::span(part).subspan(3, 1))) << c.name;
    ASSERT_TRUE(file.Read(c.record, r)) << c.name;
    EXPECT_EQ(r, part) << c.name << ": reads see the writes at once";
    EXPECT_EQ(file.RecordCount(), std::max(6, c.record)) << c.name;
    if (c.held) {
      EXPECT_EQ(FileBytes(path), before) << c.name;
    }
    EXPECT_TRUE(file.EndHold()) << c.name;
    if (c.held) {
      EXPECT_EQ(FileBytes(path), before) << c.name << ": an inner hold ended";
    }
    EXPECT_TRUE(file.EndHold()) << c.name;
    EXPECT_EQ(FileBytes(path), with(part)) << c.name;
    EXPECT_EQ(file.HeldRecords(), 0u) << c.name;
  }
}

// Held records go to the file at every point where it may be read another way or let go: a
// flush, a run of records written together, a close (and so an opening again), and a write of
// them asked for.
TEST(RecordFileHold, HeldRecordsGoToTheFileBeforeItIsReadAnotherWay) {
  const std::vector<std::pair<const char*, std::function<void(RecordFile&, const std::filesystem::path&)>>> ways{
      {"WriteHeld", [](RecordFile& f, const std::filesystem::path&) { EXPECT_TRUE(f.WriteHeld()); }},
      {"Flush", [](RecordFile& f, const std::filesystem::path&) { EXPECT_TRUE(f.Flush()); }},
      {"Close", [](RecordFile& f, const std::filesystem::path&) { f.Close(); }},
      {"Open", [](RecordFile& f, const std::filesystem::path& p) { EXPECT_TRUE(f.Open(p)); }},
      {"WriteRecords",
       [](RecordFile& f, const std::filesystem::path&) {
         const Record run = Filled(0x66);
         EXPECT_TRUE(f.WriteRecords(6, run));
       }},
  };
  for (const auto& [name, way] : ways) {
    TempFolder folder;
    const auto path = folder.path() / "records.dat";
    WriteFileBytes(path, std::string(6 * kSize, '\1'));
    RecordFile file(kSize, 2);
    ASSERT_TRUE(file.Open(path)) << name;
    Record r{};
    for (int n = 3; n <= 5; ++n) ASSERT_TRUE(file.Read(n, r));
    file.BeginHold();
    // Records next to each other (3 and 4) and one apart (5 is next to 4 as well; 3..5 one run).
    ASSERT_TRUE(file.Write(3, Filled(0x33)));
    ASSERT_TRUE(file.Write(5, Filled(0x55)));
    ASSERT_TRUE(file.Write(4, Filled(0x44)));
    EXPECT_EQ(file.HeldRecords(), 3u) << name;
    way(file, path);
    const std::string bytes = FileBytes(path);
    EXPECT_EQ(bytes.substr(2 * kSize, 3 * kSize), std::string(kSize, '\x33') + std::string(kSize, '\x44') + std::string(kSize, '\x55'))
        << name;
    EXPECT_EQ(bytes.substr(0, 2 * kSize), std::string(2 * kSize, '\1')) << name;
    EXPECT_EQ(file.HeldRecords(), 0u) << name;
    // Still holding: a write after it is held again, and goes at the end.
    if (!file.IsOpen()) {
      ASSERT_TRUE(file.Open(path));
    }
    ASSERT_TRUE(file.Read(3, r));
    ASSERT_TRUE(file.Write(3, Filled(0x3A)));
    EXPECT_EQ(FileBytes(path).substr(2 * kSize, kSize), std::string(kSize, '\x33')) << name;
    EXPECT_TRUE(file.EndHold());
    EXPECT_EQ(FileBytes(path).substr(2 * kSize, kSize), std::string(kSize, '\x3A')) << name;
  }
}

// A held record the file cannot take (here a size limit in the way, as a full disk would be) is
// reported when the hold ends, and reads again as the file holds it.
TEST(RecordFileHold, AHeldRecordTheFileCannotTakeIsReportedAndReadAsTheFileHoldsIt) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  WriteFileBytes(path, std::string(8 * kSize, '\1'));
  RecordFile file(kSize, 2);
  ASSERT_TRUE(file.Open(path));
  Record r{};
  ASSERT_TRUE(file.Read(3, r));
  ASSERT_TRUE(file.Read(7, r));
  file.BeginHold();
  ASSERT_TRUE(file.Write(3, Filled(0x33)));
  ASSERT_TRUE(file.Write(7, Filled(0x77)));
  {
    FullDisk full(5 * kSize);   // record 7 lies beyond what may be written
    EXPECT_FALSE(file.EndHold());
  }
  EXPECT_EQ(file.TakeHeldFailure(), 7);
  EXPECT_EQ(file.TakeHeldFailure(), 0) << "told once";
  ASSERT_TRUE(file.Read(7, r));
  EXPECT_EQ(r, Filled(1)) << "the record as the file holds it";
  ASSERT_TRUE(file.Read(3, r));
  EXPECT_EQ(r, Filled(0x33));
  const std::string bytes = FileBytes(path);
  EXPECT_EQ(bytes.substr(2 * kSize, kSize), std::string(kSize, '\x33')) << "the record that could be written was";
  EXPECT_EQ(bytes.substr(6 * kSize, kSize), std::string(kSize, '\1'));
}

// Random reads, writes, part writes, runs, passes, holds begun and ended (nested), held records
// written out, openings again and records added beyond the end, over more records than are kept:
// every read gives the model's bytes, nothing is held once no hold is on (or the held records were
// written out), and whenever nothing is held the file holds the model.
TEST(RecordFileHold, HeldWritesBehaveAsThePlainFile) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  std::string model(40 * kSize, '\0');
  for (std::size_t i = 0; i < model.size(); ++i) model[i] = char(i * 7);
  WriteFileBytes(path, model);
  RecordFile file(kSize, 4);
  ASSERT_TRUE(file.Open(path));
  std::optional<RecordFile::Pass> pass;
  int holds = 0;
  std::mt19937 random(23);
  const auto expected = [&](int n) { return ModelRecord(model, n); };
  const auto put = [&](int n, const Record& r) { PutModelRecord(model, n, r); };
  for (int step = 0; step < 30000; ++step) {
    const int records = int(model.size() / kSize);
    // Mostly among the records there, now and then one just beyond the end.
    const int n = random() % 50 == 0 ? records + 1 : 1 + int(random() % std::uint32_t(records));
    bool written = false;   // the file should hold the model now
    switch (random() % 10) {
      case 0:
      case 1: {
        ASSERT_NO_FATAL_FAILURE(ExpectReadAsModel(file, model, n, step));
        break;
      }
      case 2: {
        ASSERT_NO_FATAL_FAILURE(ExpectPartReadAsModel(file, model, n, random));
        break;
      }
      case 3:
        if (holds < 3 && random() % 2 == 0) {
          file.BeginHold();
          ++holds;
        } else if (holds > 0) {
          ASSERT_TRUE(file.EndHold());
          written = --holds == 0;
        }
        break;
      case 4:
        switch (random() % 8) {
          case 0:
            ASSERT_TRUE(file.WriteHeld());
            written = true;
            break;
          case 1:
            file.Close();
            ASSERT_TRUE(file.Open(path));
            written = true;
            break;
          case 2:
            if (pass)
              pass.reset();
            else
              pass.emplace(file);
            break;
          default: {   // a run of records, as a pass rewrites them
            const int count = 1 + int(random() % 4);
            const int first = std::min(n, records + 1 - count + 1);
            std::vector<unsigned char> run;
            for (int k = 0; k < count; ++k) {
              Record r = expected(first + k);
              r[random() % kSize] = static_cast<unsigned char>(random());
              run.insert(run.end(), r.begin(), r.end());
              put(first + k, r);
            }
            ASSERT_TRUE(file.WriteRecords(first, run));
            break;
          }
        }
        break;
      case 5:
      case 6: {
        Record r = expected(n);
        const std::size_t at = random() % kSize;
        const std::size_t size = std::min<std::size_t>(kSize - at, 1 + random() % 4);
        if (random() % 4 != 0) r[at] = static_cast<unsigned char>(random());   // or left as it was
        const bool known = file.KnownRecord(n) != nullptr;
        ASSERT_TRUE(file.WritePart(n, at, std::span(r).subspan(at, size)));
        ASSERT_NO_FATAL_FAILURE(ExpectWrittenCopy(file, known, n, r, step));
        put(n, r);
        break;
      }
      default: {
        Record r = expected(n);
        if (random() % 4 != 0) r[random() % kSize] = static_cast<unsigned char>(random());
        ASSERT_TRUE(file.Write(n, r));
        put(n, r);
        break;
      }
    }
    ASSERT_EQ(file.RecordCount(), std::int64_t(model.size() / kSize)) << "step " << step;
    ASSERT_LT(file.HeldRecords(), RecordFile::kMostHeld);
    if (written || holds == 0) {
      ASSERT_EQ(file.HeldRecords(), 0u) << "step " << step;
    }
    if (file.HeldRecords() == 0) {
      ASSERT_EQ(FileBytes(path), model) << "the file at step " << step;
    }
  }
  while (holds-- > 0) ASSERT_TRUE(file.EndHold());
  pass.reset();
  EXPECT_EQ(FileBytes(path), model);
}

// A record written while a hold is on, then read ahead from the file with the records before it
// before the hold ends, reads back as written long after: when its own copy has been given up for
// others, no copy read from the file before the write reached it is shown in its place.
TEST(RecordFileHold, ARecordHeldWhileReadAheadReadsAsWrittenAfterManyOtherReads) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  constexpr int kRecords = 30000;
  WriteFileBytes(path, std::string(std::size_t(kRecords) * kSize, '\0'));
  RecordFile file(kSize, 4);
  ASSERT_TRUE(file.Open(path));
  Record r{};
  ASSERT_TRUE(file.Read(22, r));
  file.BeginHold();
  ASSERT_TRUE(file.Write(22, Filled(0x5a)));
  for (int n : {19, 20, 21}) ASSERT_TRUE(file.Read(n, r));   // a run: the records after it come with it
  ASSERT_TRUE(file.EndHold());
  // Far apart, so that none of them is a run: the recent copies go round many times.
  for (int n = 1000; n + 40 <= kRecords; n += 40) ASSERT_TRUE(file.Read(n, r));
  ASSERT_TRUE(file.Read(22, r));
  EXPECT_EQ(r, Filled(0x5a));
  EXPECT_EQ(FileBytes(path).substr(21 * kSize, kSize), std::string(kSize, char(0x5a)));
}

// Many more records written, or read, while one hold lasts than are held or kept as recent copies:
// none is lost, the held ones are never the recent copies given up for others.
TEST(RecordFileHold, ALongRunOfHeldWritesLosesNone) {
  TempFolder folder;
  const auto path = folder.path() / "records.dat";
  constexpr int kRecords = 700;
  WriteFileBytes(path, std::string(std::size_t(kRecords) * kSize, '\0'));
  RecordFile file(kSize, 2);
  ASSERT_TRUE(file.Open(path));
  file.BeginHold();
  Record r{};
  for (int round = 0; round < 2; ++round)
    for (int n = 3; n <= kRecords; n += 1 + round) {
      ASSERT_TRUE(file.Read(n, r));
      ASSERT_EQ(r[0], round == 0 ? 0 : static_cast<unsigned char>(n)) << n;
      r.fill(static_cast<unsigned char>(n + round));
      ASSERT_TRUE(file.Write(n, r));
      ASSERT_LT(file.HeldRecords(), RecordFile::kMostHeld);
    }
  // A record held while many others are only read (the recent copies taken over again and again)
  // keeps what was written.
  ASSERT_TRUE(file.Read(3, r));
  r.fill(0x99);
  ASSERT_TRUE(file.Write(3, r));
  for (int round = 0; round < 3; ++round)
    for (int n = 4; n <= kRecords; ++n) ASSERT_TRUE(file.Read(n, r));
  ASSERT_TRUE(file.Read(3, r));
  EXPECT_EQ(r, Filled(0x99));
  ASSERT_TRUE(file.EndHold());
  const std::string bytes = FileBytes(path);
  EXPECT_EQ(bytes[2 * kSize], '\x99');
  for (int n = 4; n <= kRecords; ++n)
    ASSERT_EQ(bytes[std::size_t(n - 1) * kSize], char(n + (n % 2 == 1 ? 1 : 0))) << n;
}

// The compare a write runs finds the first and last differing bytes of any range, whatever its
// length and wherever they lie; it reads nothing outside the range (each side is a buffer of
// exactly that range, so the sanitizer build sees a read past it).
TEST(RecordFile, TheCompareFindsTheChangedBytesOfAnyRange) {
  // Every length up to 150 with every first byte; the lengths of text fields, of two and four of
  // them and of a whole record with first bytes at the edges of the 16-byte blocks.
  std::vector<std::pair<std::size_t, std::vector<std::size_t>>> ranges;
  for (std::size_t length = 1; length <= 150; ++length) {
    std::vector<std::size_t> firsts(length);
    for (std::size_t first = 0; first < length; ++first) firsts[first] = first;
    ranges.push_back({length, firsts});
  }
  for (const std::size_t length : {255, 256, 510, 520, 1020, 5108})
    ranges.push_back({length, {0, 1, 9, 15, 16, 17, 31, 100, length / 2, length - 17, length - 16, length - 1}});
  for (const auto& [length, firsts] : ranges) {
    for (const std::size_t first : firsts) {
      for (const std::size_t last : {first, (first + length) / 2 > first ? (first + length) / 2 : first, length - 1}) {
        std::vector<unsigned char> a(length, 0x5A), b(length, 0x5A);
        b[first] ^= 1;
        b[last] ^= 2;
        // The range starts some bytes into the buffers' indexes as a part write's does.
        const std::size_t at = 7;
        const unsigned char* pa = a.data() - at;
        const unsigned char* pb = b.data() - at;
        ASSERT_EQ(brain::SameFrom(pa, pb, at, at + length), at + first) << length << " " << first << " " << last;
        ASSERT_EQ(brain::SameUpTo(pa, pb, at + first, at + length), at + last + 1) << length << " " << first << " " << last;
        if (first == last) {
          ASSERT_EQ(brain::SameFrom(pa, pb, at + first + 1, at + length), at + length) << "the same after " << first;
        }
      }
    }
  }
}

// A process killed while it adds records leaves the file whole records long: the kernel writes a
// record page by page and stops at a kill, so a record written from its start could be cut short at
// the end of the file. Killed at random moments many times, the file is whole records every time.
// Each writer begins by writing the last record again, as a store's new cell is written again when
// the header did not count it yet: every record before the last holds what was written.
TEST(RecordFile, AWriterKilledWhileItAddsRecordsLeavesWholeRecords) {
  constexpr std::size_t kCell = 5108;   // a store's record: every one spans two or three pages
  const TempFolder folder;
  const std::filesystem::path path = folder.path() / "records.dat";
  std::mt19937 rng(7);
  for (int kill = 0; kill < 150; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordFile file(kCell);
      if (!file.Open(path)) ::_exit(1);
      std::vector<unsigned char> record(kCell);
      for (std::int64_t n = std::max<std::int64_t>(file.RecordCount(), 1);; ++n) {
        std::fill(record.begin(), record.end(), static_cast<unsigned char>(1 + n % 250));
        if (!file.Write(n, record)) ::_exit(1);
      }
    }
    ::usleep(useconds_t(std::uniform_int_distribution<int>(300, 1500)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the writer ended on its own";
    const std::string bytes = FileBytes(path);
    ASSERT_EQ(bytes.size() % kCell, 0u) << "kill " << kill;
    // All but the last record were finished before the writer went on to the next.
    for (std::size_t n = 1; n < bytes.size() / kCell; ++n)
      ASSERT_TRUE(bytes.compare((n - 1) * kCell, kCell, std::string(kCell, char(1 + n % 250))) == 0)
          << "kill " << kill << " record " << n;
    // A fast machine adds thousands of records before each kill: start again from an empty file
    // now and then, so each look stays small.
    if (bytes.size() > (std::size_t{8} << 20)) std::filesystem::remove(path);
  }
}

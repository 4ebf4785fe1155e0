#include "brain/kept_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "brain/cell_check_index.h"
#include "brain/cell_kind_index.h"
#include "brain/index_stream.h"
#include "brain/word_index.h"
#include "support/test_ai.h"

using namespace brain;

namespace {

// A store big enough to be given the file (its cells read as zeros), with a few cells of every
// kind the indexes note.
constexpr int kLast = int(kKeptIndexRecords) + 10;

BrainCell Cell(const char* word, int type, const char* detail = "") {
  BrainCell c;
  c.Translation6 = word;
  c.Translation4 = type;
  c.Translation12 = detail;
  return c;
}

void FillStore(TestAi& t) {
  std::filesystem::create_directories(t.home() / "data");
  std::ofstream(t.home() / "data/BrainDatabase.dat").close();
  std::filesystem::resize_file(t.home() / "data/BrainDatabase.dat", std::uintmax_t(kLast) * kCellSize);
  t.OpenStore();
  BrainCell header;
  header.NodeToCell[0] = kLast;
  header.NodeToNode[0] = 2100;
  t.PutCell(1, header);
  t.PutCell(2001, Cell("dog", 2, "barks"));
  t.PutCell(2002, Cell("cat", 2));
  t.PutCell(2003, Cell("dog", 3, "a dog again"));
  BrainCell linked = Cell("bone", 4);
  linked.NodeToCell[0] = 2003;
  linked.NodeToCell[1] = 5000;
  linked.NodeToNode[1] = 12;   // a field fault
  linked.OwnNumberStamp = 2004;
  linked.WeightsFile = "2004.nnt";
  linked.Translation7 = "<activate cell:2001>";
  t.PutCell(2004, linked);
  t.PutCell(7000, Cell("fish", 32));
  t.PutCell(kLast, Cell("last", 2));
  // A word changed and a type changed during the run.
  t.PutCell(2002, Cell("kitten", 3));
}

// What the three indexes answer, for comparing a taken index with a scanned one.
std::vector<std::string> Answers(Ai& ai) {
  const WordIndex& words = ai.brain.TFWordIndex;
  const CellKindIndex& kinds = ai.brain.TFKindIndex;
  const CellCheckIndex& checks = ai.brain.TFCheckIndex;
  std::vector<std::string> out;
  const auto put = [&out](std::string text) { out.push_back(std::move(text)); };
  put("ready " + std::to_string(words.ready()) + std::to_string(kinds.ready()) + std::to_string(checks.ready()));
  put("cells " + std::to_string(words.CellCount()) + " " + std::to_string(checks.CellCount()));
  for (int k = 0; k < kNodes; ++k) put("header " + std::to_string(words.header().NodeToCell[std::size_t(k)]));
  put("sorted " + std::to_string(words.header().Node1ToNode));
  for (const char* word : {"dog", "cat", "kitten", "bone", "fish", "last", "", "none"})
    for (int from : {1, 2002, 2004, 7001})
      put(std::string("first ") + word + " " + std::to_string(words.First(word, from, kLast + 5)));
  for (int n : {1, 2001, 2002, 2004, 5000, 7000, kLast, kLast + 1}) {
    put("word " + std::string(words.WordOf(n)) + " own " + std::to_string(words.HasOwnTrainingFileName(n)));
    put("type " + std::to_string(kinds.TypeOf(n)) + " flags " + std::to_string(checks.Flags(n)) + " link " +
        std::to_string(checks.HighestLink(n)));
  }
  const auto list = [&put](const char* what, const std::vector<int>& cells) {
    std::string text = what;
    for (int n : cells) text += " " + std::to_string(n);
    put(text);
  };
  list("not own", words.CellsWithoutOwnTrainingFileName(2000, 2010));
  for (int type : {0, 2, 3, 4, 32}) list("of type", kinds.CellsOfType(type, 2000, 2010));
  list("of type 0 high", kinds.CellsOfType(0, kLast - 3, kLast + 2));
  put("detail " + std::to_string(kinds.LastWithDetail("dog", 1, kLast, 0)) + " " +
      std::to_string(kinds.LastWithDetail("barks", 1, kLast, 3)));
  list("changed codes", checks.CellsWithChangedCodes());
  return out;
}

std::vector<std::string> ScannedAnswers(Ai& ai) {
  RebuildWordIndex(ai);
  return Answers(ai);
}

void Corrupt(const std::filesystem::path& file, std::int64_t at) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekg(at);
  char c = 0;
  f.get(c);
  f.seekp(at);
  f.put(char(c ^ 0x5a));
}

}  // namespace

TEST(KeptIndex, AStoreOpenedAgainTakesTheIndexesKeptAtItsClose) {
  TestAi t;
  FillStore(t);
  const std::vector<std::string> before = Answers(t.ai());
  CloseBrainFile(t.ai());
  const auto kept = KeptIndexPath(t.ai());
  ASSERT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(kept.string() + ".new"));

  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_FALSE(std::filesystem::exists(kept)) << "taken once: a run that is killed leaves none behind";
  const std::vector<std::string> taken = Answers(t.ai());
  EXPECT_EQ(taken, before);
  EXPECT_EQ(taken, ScannedAnswers(t.ai()));

  // Kept in step by writes after the taking as after a scan, and kept again at the next close.
  t.PutCell(2001, Cell("puppy", 4, "small"));
  const std::vector<std::string> written = Answers(t.ai());
  CloseBrainFile(t.ai());
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(Answers(t.ai()), written);
  EXPECT_EQ(Answers(t.ai()), ScannedAnswers(t.ai()));
}

TEST(KeptIndex, AStoreChangedByAnotherProgramIsScanned) {
  TestAi t;
  FillStore(t);
  CloseBrainFile(t.ai());
  {
    const int fd = ::open((t.home() / "data/BrainDatabase.dat").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const char word[] = "wolf";
    ASSERT_EQ(::pwrite(fd, word, sizeof word, off_t(2001 - 1) * off_t(kCellSize) + off_t(offset::Translation(6))),
              ssize_t(sizeof word));
    ::close(fd);
  }
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("wolf", 1, kLast), 2001);
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("dog", 1, kLast), 2003);
  EXPECT_FALSE(std::filesystem::exists(KeptIndexPath(t.ai())));
}

TEST(KeptIndex, ADamagedFileIsNotTaken) {
  struct Case {
    const char* name;
    std::int64_t at;   // a byte flipped there (from the end when negative), or
    std::int64_t cut;  // the file cut to this many bytes (when >= 0)
  };
  for (const Case& c : {Case{"first byte", 0, -1}, Case{"middle byte", 4000, -1}, Case{"check sum", -1, -1},
                        Case{"cut short", 0, 1000}, Case{"empty", 0, 0}}) {
    SCOPED_TRACE(c.name);
    TestAi t;
    FillStore(t);
    const std::vector<std::string> before = Answers(t.ai());
    CloseBrainFile(t.ai());
    const auto kept = KeptIndexPath(t.ai());
    ASSERT_TRUE(std::filesystem::exists(kept));
    if (c.cut >= 0)
      std::filesystem::resize_file(kept, std::uintmax_t(c.cut));
    else
      Corrupt(kept, c.at >= 0 ? c.at : std::int64_t(std::filesystem::file_size(kept)) + c.at);
    ASSERT_TRUE(OpenBrainFile(t.ai()));
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(Answers(t.ai()), before) << "built by a scan instead";
  }
}

// A file written by another version of the program, whole and with a right check sum, but of
// another format number, is not taken; the same file with its own format number is.
TEST(KeptIndex, AFileOfAnotherFormatIsNotTaken) {
  TestAi t;
  FillStore(t);
  const std::vector<std::string> before = Answers(t.ai());
  CloseBrainFile(t.ai());
  const auto kept = KeptIndexPath(t.ai());
  const auto store = t.home() / "data/BrainDatabase.dat";
  std::string bytes;
  {
    std::ifstream in(kept, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 16u);
  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  for (const char format : {'\x01', '\x03', bytes[7]}) {
    SCOPED_TRACE(int(format));
    std::string other = bytes;
    other[7] = format;   // the format number, the magic's last byte
    StreamSum sum;
    sum.Add(other.data(), body);
    const std::uint64_t value = sum.Value();
    std::memcpy(other.data() + body, &value, sizeof value);
    std::ofstream(kept, std::ios::binary | std::ios::trunc).write(other.data(), std::streamsize(other.size()));
    const bool own = format == bytes[7];
    EXPECT_EQ(LoadKeptStoreIndexes(t.ai(), StampOf(store)), own);
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(t.ai().brain.TFWordIndex.ready(), own);
  }
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(Answers(t.ai()), before) << "built by a scan";
}

TEST(KeptIndex, TheIndexesOfAnotherStoreAreNotTaken) {
  TestAi t;
  FillStore(t);
  CloseBrainFile(t.ai());
  const auto store = t.home() / "data/BrainDatabase.dat";
  const auto kept = KeptIndexPath(t.ai());
  // Another store of the same size put in place: a copy of the store with one word changed.
  const auto other = t.home() / "other.dat";
  std::filesystem::copy_file(store, other);
  {
    std::fstream f(other, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::int64_t(2004 - 1) * std::int64_t(kCellSize) + std::int64_t(offset::Translation(6)));
    f.write("hare", 5);
  }
  std::filesystem::rename(other, store);
  ASSERT_TRUE(std::filesystem::exists(kept));
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("hare", 1, kLast), 2004);
}

TEST(KeptIndex, ASmallStoreIsScannedAndKeepsNoFile) {
  TestAi t;
  t.OpenStore();
  t.PutCell(2001, Cell("dog", 2));
  CloseBrainFile(t.ai());
  EXPECT_FALSE(std::filesystem::exists(KeptIndexPath(t.ai())));
  ASSERT_TRUE(OpenBrainFile(t.ai()));
  EXPECT_EQ(t.ai().brain.TFWordIndex.First("dog", 1, 3000), 2001);
}

TEST(KeptIndex, TheHourlySaveTakesTheIndexesBack) {
  TestAi t;
  FillStore(t);
  const std::vector<std::string> before = Answers(t.ai());
  auto& sh = t.ai().shell;
  t.ai().brain.LastSaveHour = 3;
  sh.EventCount[175] = 4;
  sh.EventCount[174] = 10;
  SaveBrain(t.ai());
  ASSERT_EQ(t.ai().brain.LastSaveHour, 4);
  EXPECT_FALSE(std::filesystem::exists(KeptIndexPath(t.ai())));
  EXPECT_EQ(Answers(t.ai()), before);
  EXPECT_EQ(Answers(t.ai()), ScannedAnswers(t.ai()));
}

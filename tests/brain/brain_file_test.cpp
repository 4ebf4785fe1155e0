/*
 * Tests the store, a file of fixed-size records in which cell n starts at (n - 1) * kCellSize,
 * through whole-cell, part and scanning access. A test works on the store of its own TestAi and
 * checks up to three places that must agree: the bytes in the file, the record buffer
 * NNExpandedFields, and the indexes kept beside the store. Much of the code compares two routes to
 * the same state, such as a part write with a whole write, or live indexes with rebuilt ones.
 * Refused and failed calls must leave file and buffer alone, and writes among them must report a
 * status line.
 */
#include "brain/brain_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "brain/word_index.h"
#include "support/test_ai.h"

using namespace brain;

namespace {

// Asks the file system, so it tells what has reached the file, not what the store holds in memory.
std::uintmax_t StoreSize(TestAi& t) { return std::filesystem::file_size(t.home() / "data/BrainDatabase.dat"); }

BrainCell Word(const char* word) {
  BrainCell c;
  c.Translation6 = word;
  return c;
}

bool HasLineContaining(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(BrainFile, OpenCreatesTheStoreUnderTheStartFolder) {
  TestAi t;
  t.OpenStore();
  EXPECT_TRUE(std::filesystem::exists(t.home() / "data/BrainDatabase.dat"));
  EXPECT_EQ(t.ai().brain.BrainFileName, (t.home() / "data/BrainDatabase.dat").string());
}

TEST(BrainFile, CellNLiesAtRecordOffset) {
  TestAi t;
  t.OpenStore();
  t.PutCell(1, Word("one"));
  t.PutCell(3, Word("three"));
  // Cell 2 was never written, yet it takes its place in the file because a cell's position follows
  // from its number alone.
  EXPECT_EQ(StoreSize(t), 3u * kCellSize);

  std::ifstream in(t.home() / "data/BrainDatabase.dat", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(std::string(bytes.c_str() + 2 * kCellSize + 2643), "three");
  EXPECT_EQ(std::string(bytes.c_str() + 0 * kCellSize + 2643), "one");
  EXPECT_EQ(bytes[1 * kCellSize + 2643], 0) << "the gap reads as zeros";
  EXPECT_EQ(t.Cell(3).Translation6.str(), "three");
}

TEST(BrainFile, ReadBeyondTheEndReadsNothingAndLeavesTheBuffer) {
  TestAi t;
  t.OpenStore();
  t.PutCell(2004, Word("last"));
  t.PutCell(2, Word("two"));
  ReadCell(t.ai(), 2);
  ASSERT_EQ(t.ai().brain.NNExpandedFields.Translation6.str(), "two");

  // The store ends at cell 2004. A caller that ignores the false result would go on with cell 2's
  // fields, as the buffer is not cleared.
  EXPECT_FALSE(ReadCell(t.ai(), 5000));
  EXPECT_EQ(t.ai().brain.NNExpandedFields.Translation6.str(), "two") << "the buffer keeps the cell read before";
  CellFields fields;
  EXPECT_FALSE(fields.Read(t.ai(), 2005));
  EXPECT_TRUE(ReadCell(t.ai(), 2003)) << "a gap inside the file reads as a blank record";
  EXPECT_EQ(t.ai().brain.NNExpandedFields.Translation6.str(), "");
}

TEST(BrainFile, CellNumbersBelowOneAreNeverReadOrWritten) {
  TestAi t;
  t.OpenStore();
  t.ai().brain.NNExpandedFields = Word("kept");
  EXPECT_FALSE(ReadCell(t.ai(), 0));
  EXPECT_FALSE(ReadCell(t.ai(), -3));
  EXPECT_EQ(t.ai().brain.NNExpandedFields.Translation6.str(), "kept");
  EXPECT_FALSE(WriteCell(t.ai(), 0));
  EXPECT_FALSE(WriteCell(t.ai(), -1));
  // Not even an empty record may appear: the new store still has no bytes after the refused
  // writes.
  EXPECT_EQ(StoreSize(t), 0u);
  EXPECT_TRUE(HasLineContaining(t.StatusLines(), "cell number refused:"));
}

TEST(BrainFile, WritesFarBeyondTheEndAreRefusedAndReported) {
  TestAi t;
  t.OpenStore();
  // A new store may be written up to the cells every new store gets.
  t.PutCell(2004, Word("new"));
  EXPECT_EQ(StoreSize(t), 2004u * kCellSize);
  t.PutCell(2005, Word("appended"));
  EXPECT_EQ(StoreSize(t), 2005u * kCellSize);

  // A corrupt header pointing far away must not grow the file by gigabytes.
  t.ai().brain.NNExpandedFields = Word("far");
  EXPECT_FALSE(WriteCell(t.ai(), 400'000'000));
  // The store ends at cell 2005, so 2007 would leave a gap of one cell. That is enough to be
  // refused once the file has passed the cells a new store gets.
  EXPECT_FALSE(WriteCell(t.ai(), 2007));
  EXPECT_EQ(StoreSize(t), 2005u * kCellSize);
  EXPECT_TRUE(HasLineContaining(t.StatusLines(), "BD:         cell number refused: 400000000"));
  EXPECT_EQ(t.ai().shell.LogFields[3], "BD:         cell number refused: 2007");
}

TEST(BrainFile, FailedWriteIsReported) {
  TestAi t;
  t.OpenStore();
  // With the file closed the cell number is still acceptable, so this reaches the failing write
  // itself and not the refusal of the number.
  CloseBrainFile(t.ai());
  EXPECT_FALSE(WriteCell(t.ai(), 5));
  EXPECT_TRUE(HasLineContaining(t.StatusLines(), "BD:         ERROR writing cell 5"));
}

TEST(BrainFile, FindNNELastEntryRaisesALowHeaderTo2000) {
  struct Case { int stored; int expected; };
  // Values below 2000, negative ones too, become 2000. 3117 stays although the store holds a
  // single cell, so the header's number counts here and not the file's length.
  for (const auto& [stored, expected] : {Case{0, 2000}, Case{1999, 2000}, Case{-5, 2000}, Case{2000, 2000},
                                         Case{3117, 3117}}) {
    TestAi t;
    t.OpenStore();
    BrainCell header;
    header.NodeToCell[0] = stored;
    // A bystander value: correcting the last entry must rewrite cell 1 without losing its other
    // fields.
    header.NodeToNode[0] = 77;
    t.PutCell(1, header);
    EXPECT_EQ(FindNNELastEntry(t.ai()), expected) << stored;
    EXPECT_EQ(t.ai().brain.BDLastEntry, expected);
    EXPECT_EQ(t.Cell(1).NodeToCell[0], expected) << "written back";
    EXPECT_EQ(t.Cell(1).NodeToNode[0], 77);
    EXPECT_EQ(t.ai().brain.NNExpandedFields.NodeToCell[0], expected) << "cell 1 stays in the buffer";
  }
}

TEST(BrainFile, FindNNELastEntryOnAnEmptyStoreWritesTheHeader) {
  TestAi t;
  t.OpenStore();
  t.ai().shell.DebugMode = 1;
  t.ai().shell.AiName = "Test";
  EXPECT_EQ(FindNNELastEntry(t.ai()), 2000);
  // Cell 1 could not be read from the empty file, but the call still creates it, and nothing
  // beyond that one record.
  EXPECT_EQ(StoreSize(t), kCellSize);
  const auto& lines = t.platform().recordedDebug().lines;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "[Ai Test] FindNNELastEntry: 2000");
}

// A write of part of a record (the counters' and the change check's codes) must leave the store
// and its word, kind and check indexes as the whole write of the changed cell does, and the record
// buffer as it was: whether the store keeps the cell (a reserved cell, or one written or read of
// late), holds the write until a hold ends, or has it only in the file (opened again, when it maps
// the reserved cells and keeps no other).
TEST(BrainFile, APartWriteLeavesTheStoreAndItsIndexesAsAWholeWrite) {
  // The range from at, size bytes long, must cover all that change touches. A byte changed outside
  // it would be in the whole write and missing from the part write, and the stores would differ.
  struct Case {
    const char* name;
    int cell;
    std::size_t at, size;
    void (*change)(BrainCell&);
  };
  // The old code is saved before it is replaced; the other way round both fields would hold the
  // new one. The two fields lie side by side, so 2 * kTextSize bytes from InputCode cover them.
  const auto codes = [](BrainCell& c) { c.PreviousInputCode = c.InputCode.str(); c.InputCode = "010100010"; };
  const auto word = [](BrainCell& c) { c.Translation6 = "zebra"; };
  const Case cases[] = {
      {"codes", 2002, offset::InputCode, 2 * kTextSize, codes},
      {"word", 2002, offset::Translation(6), kTextSize, word},
      {"type", 2002, offset::Translation(4), 4, [](BrainCell& c) { c.Translation4 = 32; }},
      {"tag program", 2002, offset::WeightsMiscVar04, kTextSize,
       [](BrainCell& c) { c.WeightsMiscVar04 = "<uw:b1> <activate cell:2001>"; }},
      {"header links", 1, 0, 8 * kNodes, [](BrainCell& c) { c.NodeToCell[0] = 2003; c.NodeToCell[1] = 2002; }},
      {"codes of the first cell beyond the reserved ones", 2005, offset::InputCode, 2 * kTextSize, codes},
      {"word of the first cell beyond the reserved ones", 2005, offset::Translation(6), kTextSize, word},
  };
  enum class Way { kAsWritten, kOpenedAgain, kHeld };
  const auto store = [](TestAi& t) {
    std::ifstream in(t.home() / "data/BrainDatabase.dat", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  for (const Case& c : cases) {
    TestAi whole, buffer;
    // The writes and word changes the indexes count for the write alone (an opening starts the count again).
    std::uint64_t wholeWrites = 0, wholeChanges = 0;
    // Gives all stores of a case the same bytes and indexes to start from, so later differences
    // come from the one write. Cells 2003 and 2004 are left as a gap.
    const auto fill = [](TestAi& t) {
      t.OpenStore();
      t.PutCell(2001, Word("dog"));
      BrainCell cat = Word("cat");
      cat.InputCode = "000000001";
      t.PutCell(2002, cat);
      t.PutCell(2005, cat);
    };
    for (TestAi* t : {&whole, &buffer}) fill(*t);
    ReadCell(whole.ai(), c.cell);
    c.change(whole.ai().brain.NNExpandedFields);
    // Taken just before the write and subtracted after it, since the totals also include the
    // filling and start again when a store is opened.
    wholeWrites = whole.ai().brain.TFWordIndex.Writes();
    wholeChanges = whole.ai().brain.TFWordIndex.WordChanges();
    ASSERT_TRUE(WriteCell(whole.ai(), c.cell)) << c.name;
    wholeWrites = whole.ai().brain.TFWordIndex.Writes() - wholeWrites;
    wholeChanges = whole.ai().brain.TFWordIndex.WordChanges() - wholeChanges;
    const auto& w = whole.ai().brain;

    // The same change made in the record buffer and written as that part.
    ReadCell(buffer.ai(), c.cell);
    c.change(buffer.ai().brain.NNExpandedFields);
    // Takes the start and the end of the range, whereas WriteCellPart below takes the start and
    // the bytes themselves.
    ASSERT_TRUE(WriteBufferPart(buffer.ai(), c.cell, c.at, c.at + c.size)) << c.name;
    EXPECT_EQ(store(buffer), store(whole)) << c.name << " from the buffer";
    EXPECT_EQ(buffer.ai().brain.TFWordIndex.First("zebra", 1, 3000), w.TFWordIndex.First("zebra", 1, 3000));

    for (const Way way : {Way::kAsWritten, Way::kOpenedAgain, Way::kHeld}) {
      const std::string name = std::string(c.name) + (way == Way::kOpenedAgain ? ", opened again" : way == Way::kHeld ? ", held" : "");
      TestAi part;
      fill(part);
      if (way == Way::kOpenedAgain) {
        CloseBrainFile(part.ai());
        part.OpenStore();
      }
      // The changed record is made in a local cell, not in the record buffer, which a part write
      // must not touch.
      BrainCell changed = part.Cell(c.cell);
      c.change(changed);
      CellBytes bytes{};
      EncodeCell(changed, bytes);
      // Puts "dog" in the buffer, a word that differs from the cell being written, so that a part
      // write loading its own cell there is noticed below.
      ReadCell(part.ai(), 2001);
      std::uint64_t partWrites = part.ai().brain.TFWordIndex.Writes();
      std::uint64_t partChanges = part.ai().brain.TFWordIndex.WordChanges();
      {
        // The optional makes a hold only for kHeld, and the enclosing block ends it. The held
        // write must be out before the file and the indexes are compared.
        std::optional<HeldCellWrites> hold;
        if (way == Way::kHeld) hold.emplace(part.ai());
        ASSERT_TRUE(WriteCellPart(part.ai(), c.cell, c.at, std::span(bytes).subspan(c.at, c.size))) << name;
      }
      partWrites = part.ai().brain.TFWordIndex.Writes() - partWrites;
      partChanges = part.ai().brain.TFWordIndex.WordChanges() - partChanges;
      EXPECT_TRUE(part.ai().brain.NNExpandedFields.Translation6 == "dog") << name << ": the buffer is left alone";

      EXPECT_EQ(store(part), store(whole)) << name;
      const auto& p = part.ai().brain;
      // The old word is asked for as well as the new: after "cat" becomes "zebra" in cell 2002,
      // the index must no longer answer 2002 for "cat".
      for (const char* word : {"cat", "zebra", "dog"})
        EXPECT_EQ(p.TFWordIndex.First(word, 1, 3000), w.TFWordIndex.First(word, 1, 3000)) << name << " " << word;
      EXPECT_EQ(p.TFKindIndex.CellsOfType(32, 1, 3000), w.TFKindIndex.CellsOfType(32, 1, 3000)) << name;
      EXPECT_EQ(p.TFWordIndex.header().NodeToCell, w.TFWordIndex.header().NodeToCell) << name;
      EXPECT_EQ(p.TFWordIndex.header().Node1ToNode, w.TFWordIndex.header().Node1ToNode) << name;
      EXPECT_EQ(partChanges, wholeChanges) << name;
      EXPECT_EQ(partWrites, wholeWrites) << name;
      EXPECT_EQ(p.TFCheckIndex.Flags(c.cell), w.TFCheckIndex.Flags(c.cell)) << name;
      EXPECT_EQ(p.TFCheckIndex.CellsWithChangedCodes(), w.TFCheckIndex.CellsWithChangedCodes()) << name;
    }
  }
}

// A part write is refused where a whole write would be, even of a cell the store holds in memory
// and even when the part is what the cell holds already: nothing reaches the file, and the refusal
// is reported as WriteCell reports it.
TEST(BrainFile, APartWriteIsRefusedWhereAWholeWriteIs) {
  struct Case {
    const char* name;
    bool readOnly;
    int cell;
    const char* word;   // written as the cell's f6
    const char* report;
  };
  const Case cases[] = {
      {"read-only, same bytes", true, 5, "dog", "store opened for reading only, cell 5 not written"},
      {"read-only, new bytes", true, 5, "cat", "store opened for reading only, cell 5 not written"},
      {"read-only, recent cell", true, 2001, "cat", "store opened for reading only, cell 2001 not written"},
      {"cell 0", false, 0, "cat", "cell number refused: 0"},
      {"far beyond the end", false, 90'000, "cat", "cell number refused: 90000"},
  };
  for (const Case& c : cases) {
    TestAi t;
    t.OpenStore();
    t.PutCell(5, Word("dog"));
    t.PutCell(2001, Word("dog"));
    const auto path = t.home() / "data/BrainDatabase.dat";
    if (c.readOnly) {
      // Opened over the store that was just filled, so the cells exist and being read-only is the
      // one reason left to refuse.
      ASSERT_TRUE(t.ai().brain.BrainFile.OpenReadOnly(path)) << c.name;
    }
    // Read first: the store then holds the cell in memory.
    if (c.cell >= 1) {
      // Cell 0 is left out, and 90000 lies beyond the last cell, 2001, so its read has to fail.
      ASSERT_EQ(ReadCell(t.ai(), c.cell), c.cell <= 2001) << c.name;
    }
    std::ifstream before(path, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(before)), {});
    // Drops earlier messages, so the report found below comes from the part write.
    t.ClearStatusLines();

    std::array<unsigned char, kTextSize> part{};
    // Writes the text into a zeroed field. For "dog" this gives the bytes cell 5 already holds,
    // the case where a write could seem needless and be passed off as done.
    SetTextIn(part.data(), c.word);
    EXPECT_FALSE(WriteCellPart(t.ai(), c.cell, offset::Translation(6), part)) << c.name;
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), stored) << c.name;
    EXPECT_TRUE(HasLineContaining(t.StatusLines(), c.report)) << c.name;
  }
}

// A whole-cell write updates the word and kind indexes only when it changed a field they are made
// of; after any run of writes they must answer as indexes built afresh from the file do.
TEST(BrainFile, TheIndexesFollowWholeCellWritesAsARebuildWould) {
  TestAi t;
  t.OpenStore();
  const char* words[] = {"cat", "dog", "zebra", ""};
  // n % 3 never picks the empty word: 2001 starts with "cat", 2002 gets "dog", 2003 "zebra", and
  // each word ends up in four cells, so look-ups have to step through several matches.
  for (int n = 2001; n <= 2012; ++n) t.PutCell(n, Word(words[n % 3]));
  // A fixed seed repeats the same run of writes, so a reported step can be reached again.
  std::mt19937 random(3);
  // Flattens what the indexes answer into one list. The -1 after each word keeps the lists apart;
  // without it a cell moving from the end of one word's list to the start of the next would go
  // unseen.
  const auto answers = [&] {
    std::vector<std::int64_t> all;
    for (const char* word : words) {
      const auto& index = t.ai().brain.TFWordIndex;
      // Each search starts one past the last match; 0 means no further cell. Stopping at 3000
      // keeps the next start from passing the upper end.
      for (int n = index.First(word, 1, 3000); n != 0 && n < 3000; n = index.First(word, n + 1, 3000)) all.push_back(n);
      all.push_back(-1);
    }
    for (int type : {0, 32, 33})
      for (int n : t.ai().brain.TFKindIndex.CellsOfType(type, 1990, 3000)) all.push_back(n);
    for (int n = 2001; n <= 2012; ++n) all.push_back(t.ai().brain.TFWordIndex.HasOwnTrainingFileName(n));
    return all;
  };
  for (int step = 0; step < 300; ++step) {
    const int n = 2001 + int(random() % 12);
    ASSERT_TRUE(ReadCell(t.ai(), n));
    BrainCell& c = t.ai().brain.NNExpandedFields;
    // Changes one field at most per step. The word, type, f12 and file name bear on the answers;
    // the code and the unchanged write do not, and must leave the indexes right all the same.
    switch (random() % 6) {
      case 0: c.Translation6 = words[random() % 4]; break;
      case 1: c.Translation4 = int(random() % 2) + 32; break;
      case 2: c.Translation12 = random() % 2 ? "noun" : ""; break;
      case 3: c.WeightsFile = random() % 2 ? WordIndex::OwnTrainingFileName(n) : "other.nnt"; break;
      case 4: c.InputCode = std::to_string(random() % 512); break;
      default: break;   // written unchanged
    }
    ASSERT_TRUE(WriteCell(t.ai(), n));
    if (step % 25 == 24) {
      // Must be taken before the rebuild, which replaces the very indexes being tested. With 300
      // steps the comparison is made 12 times, first after step 24.
      const auto live = answers();
      RebuildWordIndex(t.ai());
      ASSERT_EQ(live, answers()) << "after step " << step;
    }
  }
}

TEST(BrainFile, CellFieldsReadWhatReadCellPutsInTheBuffer) {
  TestAi t;
  t.OpenStore();
  BrainCell full = Word("kept");
  full.NodeToCell = {2, 3, 4, 5, 6, 7, 8, 9, 10};
  full.Translation4 = -7;
  full.Translation12 = std::string(300, 'x');   // cut to 254 characters
  t.PutCell(2, full);          // a reserved cell, kept in memory
  // Cells are appended one by one because a write that skips ahead is refused; 2100 can only
  // follow 2099.
  for (int n = 2005; n < 2100; ++n) t.PutCell(n, BrainCell{});   // the store reaches cell 2099
  t.PutCell(2100, Word("stored"));
  CloseBrainFile(t.ai());
  ASSERT_TRUE(OpenBrainFile(t.ai()));   // cell 2100 is now part of the store as opened
  t.PutCell(2101, Word("new"));         // and 2101 a cell taught since
  // In turn a reserved cell, one in the file as opened, one added since, the first number past the
  // end and one far past it.
  for (const int n : {2, 2100, 2101, 2102, 9000}) {
    SCOPED_TRACE(n);
    CellFields fields;
    const bool inFile = n <= 2101;   // beyond the end of the file nothing is read
    ASSERT_EQ(fields.Read(t.ai(), n), inFile);
    ASSERT_EQ(ReadCell(t.ai(), n), inFile);
    if (!inFile) continue;
    const BrainCell& cell = t.ai().brain.NNExpandedFields;
    EXPECT_EQ(fields.Links(), cell.NodeToCell);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(fields.Int(offset::Translation(k)), BrainCell(cell).IntField(k));
    // The view points into a temporary copy of the cell, which lives until the comparison is
    // finished; keeping the view in a variable would leave it dangling.
    for (int k = 5; k <= 12; ++k) EXPECT_EQ(fields.Text(offset::Translation(k)), BrainCell(cell).TextFieldF(k).view());
    EXPECT_EQ(fields.Text(offset::WeightsMiscVar04), cell.WeightsMiscVar04.view());
    EXPECT_EQ(fields.Int(offset::OwnNumberStamp), cell.OwnNumberStamp);
  }
  CellFields fields;
  EXPECT_FALSE(fields.Read(t.ai(), 0));
  EXPECT_FALSE(fields.Read(t.ai(), -1));
}

TEST(BrainFile, ACellScanLeavesTheBufferAsReadCellOfEachCellInTurn) {
  TestAi t;
  t.OpenStore();
  t.PutCell(3, Word("three"));
  t.PutCell(4, Word("four"));
  auto& buffer = t.ai().brain.NNExpandedFields;
  buffer = Word("before");
  {
    // The surrounding braces matter: the scan settles when it is destroyed, and only then is the
    // buffer loaded.
    CellScan scan(t.ai());
    EXPECT_TRUE(scan.Read(3));
    EXPECT_EQ(scan.Text(offset::Translation(6)), "three");
    EXPECT_TRUE(scan.Read(4));
    EXPECT_FALSE(scan.Read(0)) << "a cell that cannot be read leaves the one read before";
    EXPECT_EQ(buffer.Translation6.str(), "before") << "the buffer is loaded when the scan settles";
  }
  // Cell 4 is the last one read with success, so the failed read of cell 0 did not take its place.
  EXPECT_EQ(buffer.Translation6.str(), "four");

  buffer = Word("before");
  { CellScan scan(t.ai()); }
  EXPECT_EQ(buffer.Translation6.str(), "before") << "a scan that read nothing leaves the buffer alone";

  {
    // Each read is dropped before the scan ends, so nothing is left to load when it settles.
    CellScan scan(t.ai());
    EXPECT_TRUE(scan.Read(3));
    scan.Drop();
    EXPECT_TRUE(scan.Read(4));
    scan.Drop();
  }
  EXPECT_EQ(buffer.Translation6.str(), "before") << "a dropped scan loads none of its cells";
  {
    // Drop forgets the reads made so far but does not switch loading off: cell 4 is forgotten, and
    // cell 3, read afterwards, reaches the buffer.
    CellScan scan(t.ai());
    EXPECT_TRUE(scan.Read(4));
    scan.Drop();
    EXPECT_TRUE(scan.Read(3));
  }
  EXPECT_EQ(buffer.Translation6.str(), "three") << "a read after the drop is loaded as any other";
}

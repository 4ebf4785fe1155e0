#include "brain/cell_check_index.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "brain/index_stream.h"

using brain::BrainCell;
using brain::CellBytes;
using brain::CellCheckIndex;

namespace {

// Values that raise or lower one of the flags, for each kind of field.
const std::array<std::string, 7> kTexts{"", "dog", std::string(251, 'x'), std::string(250, 'y'),
                                        "say <activate cell:12>", "<uw:button>", "010100010"};
const std::array<std::int32_t, 6> kNumbers{0, 1, 7, 10, -3, 2'000'000'000};

constexpr const char* kFolder = "/home/ai/weights/";

// Training-file names: the cell's own file by its full path in kFolder, or not quite.
std::string TrainingFileName(int n, std::mt19937& random) {
  const std::string own = std::to_string(n) + ".nnt";
  const std::array<std::string, 7> names{"", own, kFolder + own, "/home/ai/weight/" + own,
                                         std::string(kFolder) + "sub/" + own, kFolder + std::to_string(n + 1) + ".nnt",
                                         "C:\\ai\\weights\\" + own};
  return names[random() % names.size()];
}

void Change(BrainCell& cell, int n, std::mt19937& random) {
  const auto pick = [&](const auto& values) { return values[random() % values.size()]; };
  switch (random() % 10) {
    case 9: {
      brain::TextField* const texts[] = {&cell.CellAction, &cell.Emotion, &cell.WeightsMiscVar03};
      *texts[random() % 3] = pick(kTexts);
      break;
    }
    case 8: cell.WeightsFile = TrainingFileName(n, random); break;
    case 0: cell.NodeToCell[random() % brain::kNodes] = random() % 3 == 0 ? n : pick(kNumbers); break;
    case 1: cell.NodeToNode[random() % brain::kNodes] = pick(kNumbers); break;
    case 2: cell.OwnNumberStamp = random() % 2 ? n : pick(kNumbers); break;
    case 3: cell.IntField(1 + int(random() % 4)) = pick(kNumbers); break;
    case 4: cell.TextFieldF(5 + int(random() % 8)) = pick(kTexts); break;
    case 5: cell.WeightsMiscVar04 = pick(kTexts); break;
    case 6: (random() % 2 ? cell.InputCode : cell.OutputCode) = pick(kTexts); break;
    default: (random() % 2 ? cell.PreviousInputCode : cell.PreviousOutputCode) = pick(kTexts); break;
  }
}

// The first and one past the last byte in which two records differ.
std::pair<std::size_t, std::size_t> Changed(const CellBytes& before, const CellBytes& after) {
  std::size_t from = 0, end = brain::kCellSize;
  while (from < end && before[from] == after[from]) ++from;
  while (end > from && before[end - 1] == after[end - 1]) --end;
  return {from, end};
}

}  // namespace

// A write hands the index only the bytes it changed, and the index looks again only at what lies
// there. Whatever fields change, one after the other, the flags must be those a look at the whole
// record gives.
TEST(CellCheckIndex, AWriteOfChangedBytesLeavesTheFlagsAWholeLookGives) {
  constexpr int kCells = 12;
  std::mt19937 random(7);
  std::vector<BrainCell> cells(kCells + 1);
  std::vector<CellBytes> bytes(kCells + 1);
  CellCheckIndex index;
  index.SetTrainingFolder(kFolder);
  index.BeginBuild(kCells);
  for (int n = 1; n <= kCells; ++n) {
    cells[n].OwnNumberStamp = n;
    brain::EncodeCell(cells[n], bytes[n]);
    index.AddRecord(n, bytes[n].data());
  }
  ASSERT_TRUE(index.EndBuild(true));

  for (int step = 0; step < 4000; ++step) {
    const int n = 1 + int(random() % kCells);
    for (int k = 1 + int(random() % 3); k > 0; --k) Change(cells[n], n, random);
    CellBytes next{};
    brain::EncodeCell(cells[n], next);
    const auto [from, end] = Changed(bytes[n], next);
    bytes[n] = next;
    index.Update(n, next.data(), from, end);

    CellCheckIndex whole;
    whole.SetTrainingFolder(kFolder);
    whole.BeginBuild(kCells);
    for (int c = 1; c <= kCells; ++c) whole.AddRecord(c, bytes[c].data());
    whole.EndBuild(true);
    for (int c = 1; c <= kCells; ++c) {
      ASSERT_EQ(index.Flags(c), whole.Flags(c)) << "cell " << c << " after step " << step;
      ASSERT_EQ(index.HighestLink(c), whole.HighestLink(c)) << "cell " << c << " after step " << step;
      ASSERT_EQ(index.HoldsFullOwnName(c), cells[c].WeightsFile.str() == kFolder + std::to_string(c) + ".nnt")
          << "cell " << c << " after step " << step;
    }
    ASSERT_EQ(index.CellsWithChangedCodes(), whole.CellsWithChangedCodes()) << "after step " << step;
  }
}

// A cell written beyond the last one known is looked at whole, and the cells of the gap read as
// blank records.
TEST(CellCheckIndex, ACellBeyondTheLastIsLookedAtWhole) {
  CellCheckIndex index;
  index.BeginBuild(2);
  CellBytes blank{};
  index.AddRecord(1, blank.data());
  index.AddRecord(2, blank.data());
  ASSERT_TRUE(index.EndBuild(true));
  BrainCell cell;
  cell.OwnNumberStamp = 6;
  cell.NodeToCell[0] = 6;
  cell.InputCode = "1";
  CellBytes bytes{};
  brain::EncodeCell(cell, bytes);
  index.Update(6, bytes.data(), 0, 4);   // however little changed
  EXPECT_EQ(index.Flags(6), CellCheckIndex::kSelfLink | CellCheckIndex::kCodesChanged);
  EXPECT_EQ(index.Flags(4), CellCheckIndex::kForeignStamp);
  EXPECT_EQ(index.CellsWithChangedCodes(), std::vector<int>{6});
}

// The list of cells with changed codes follows the marks as an input makes them: many cells marked,
// then cleared one after another, some marked again, before the list is asked for.
TEST(CellCheckIndex, TheListOfChangedCodesFollowsMarksMadeAndClearedBetweenLooks) {
  constexpr int kCells = 9;
  CellCheckIndex index;
  index.BeginBuild(kCells);
  std::vector<CellBytes> records(kCells + 1);
  for (int n = 1; n <= kCells; ++n) {
    BrainCell cell;
    cell.OwnNumberStamp = n;
    brain::EncodeCell(cell, records[n]);
    index.AddRecord(n, records[n].data());
  }
  ASSERT_TRUE(index.EndBuild(true));
  // The input code of cell n becomes the text, as a code write or a mark as seen writes it.
  const auto put = [&](int n, const char* code) {
    CellBytes& r = records[n];
    std::fill_n(r.begin() + std::ptrdiff_t(brain::offset::InputCode), 16, 0);
    std::copy_n(code, std::strlen(code), r.begin() + std::ptrdiff_t(brain::offset::InputCode));
    index.Update(n, r.data(), brain::offset::InputCode, brain::offset::InputCode + 16);
  };
  const struct {
    std::vector<std::pair<int, const char*>> writes;
    std::vector<int> listed;
  } kSteps[] = {
      {{{3, "1"}, {5, "1"}, {7, "1"}, {8, "1"}}, {3, 5, 7, 8}},
      {{{3, ""}, {5, ""}, {5, "1"}, {7, ""}}, {5, 8}},
      {{{5, ""}, {8, ""}, {2, "1"}, {8, "1"}, {9, "1"}, {9, ""}}, {2, 8}},
      {{{2, ""}, {8, ""}}, {}},
      {{{4, "1"}, {1, "1"}, {4, ""}, {6, "1"}, {1, "1"}}, {1, 6}},
  };
  for (std::size_t step = 0; step < std::size(kSteps); ++step) {
    for (const auto& [n, code] : kSteps[step].writes) put(n, code);
    EXPECT_EQ(index.CellsWithChangedCodes(), kSteps[step].listed) << "step " << step;
    for (int n = 1; n <= kCells; ++n)
      EXPECT_EQ((index.Flags(n) & CellCheckIndex::kCodesChanged) != 0,
                std::count(kSteps[step].listed.begin(), kSteps[step].listed.end(), n) == 1)
          << "cell " << n << " step " << step;
  }
}

// A cell's codes are changed when its input code reads other than its previous input code, or its
// output code other than its previous output code: texts, compared up to their closing zero (the
// bytes after it are left from older texts), a field with no zero read whole.
TEST(CellCheckIndex, CodesCountAsChangedWhenTheirTextsDiffer) {
  const auto text = [](std::string bytes) {
    bytes.resize(brain::kTextSize, '\0');
    return bytes;
  };
  const std::string code = text("010100010");
  std::string codeThenOld = code;
  codeThenOld.replace(10, 5, "11111");   // the same text, other bytes after its zero
  std::string longA(brain::kTextSize, 'a'), longB = longA;
  longB[254] = 'b';   // no zero in either: the last byte decides
  std::string tailA = text(std::string(252, 'c')), tailB = tailA;
  tailB[249] = 'd';   // past the bytes compared sixteen at a time
  std::string midA = text(std::string(40, 'e')), midB = midA;
  midB[17] = 'f';
  const struct {
    std::string a, b;
    bool changed;
  } kCases[] = {
      {code, code, false},
      {code, codeThenOld, false},
      {code, text("010100011"), true},
      {text("0101"), text("01010"), true},
      {text(""), text("1"), true},
      {text(""), text(std::string("\0zzz", 4)), false},
      {midA, midA, false},
      {midA, midB, true},
      {tailA, tailA, false},
      {tailA, tailB, true},
      {longA, longA, false},
      {longA, longB, true},
  };
  for (const bool output : {false, true}) {
    for (const auto& c : kCases) {
      CellBytes record{};
      record[brain::offset::OwnNumberStamp] = 1;
      const std::size_t now = output ? brain::offset::OutputCode : brain::offset::InputCode;
      const std::size_t before = output ? brain::offset::PreviousOutputCode : brain::offset::PreviousInputCode;
      std::copy(c.a.begin(), c.a.end(), record.begin() + std::ptrdiff_t(now));
      std::copy(c.b.begin(), c.b.end(), record.begin() + std::ptrdiff_t(before));
      CellCheckIndex index;
      index.BeginBuild(1);
      index.AddRecord(1, record.data());
      ASSERT_TRUE(index.EndBuild(true));
      EXPECT_EQ((index.Flags(1) & CellCheckIndex::kCodesChanged) != 0, c.changed)
          << (output ? "output" : "input") << " code " << c.a.substr(0, 20) << " against " << c.b.substr(0, 20);
      // And the same texts the other way round.
      std::copy(c.b.begin(), c.b.end(), record.begin() + std::ptrdiff_t(now));
      std::copy(c.a.begin(), c.a.end(), record.begin() + std::ptrdiff_t(before));
      index.Update(1, record.data(), now, before + brain::kTextSize);
      EXPECT_EQ((index.Flags(1) & CellCheckIndex::kCodesChanged) != 0, c.changed)
          << (output ? "output" : "input") << " code " << c.b.substr(0, 20) << " against " << c.a.substr(0, 20);
    }
  }
}

// Which names are full ones is kept with the index, for the folder it was known in: taken back in
// another folder (the start folder was moved), no name is known as a full one.
TEST(CellCheckIndex, FullNamesAreKnownOnlyInTheFolderTheyWereKeptIn) {
  constexpr int kCells = 3;
  CellCheckIndex index;
  index.SetTrainingFolder(kFolder);
  index.BeginBuild(kCells);
  for (int n = 1; n <= kCells; ++n) {
    BrainCell cell;
    cell.OwnNumberStamp = n;
    cell.WeightsFile = n == 2 ? std::to_string(n) + ".nnt" : kFolder + std::to_string(n) + ".nnt";
    CellBytes bytes{};
    brain::EncodeCell(cell, bytes);
    index.AddRecord(n, bytes.data());
  }
  ASSERT_TRUE(index.EndBuild(true));
  EXPECT_TRUE(index.HoldsFullOwnName(1));
  EXPECT_FALSE(index.HoldsFullOwnName(2));

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  brain::IndexWriter out(::fileno(file));
  index.Save(out);
  ASSERT_TRUE(out.Flush());
  std::string kept(std::size_t(::lseek(::fileno(file), 0, SEEK_END)), '\0');
  ASSERT_EQ(::pread(::fileno(file), kept.data(), kept.size(), 0), ssize_t(kept.size()));
  std::fclose(file);

  struct Case {
    const char* folder;
    bool known;
  };
  for (const Case& c : {Case{kFolder, true}, Case{"/moved/ai/weights/", false}, Case{"", false}}) {
    CellCheckIndex taken;
    taken.SetTrainingFolder(c.folder);
    brain::IndexReader in(kept.data(), kept.size());
    ASSERT_TRUE(taken.Load(in, kCells)) << c.folder;
    EXPECT_TRUE(in.AtEnd()) << c.folder;
    EXPECT_EQ(taken.HoldsFullOwnName(1), c.known) << c.folder;
    EXPECT_EQ(taken.HoldsFullOwnName(3), c.known) << c.folder;
    EXPECT_FALSE(taken.HoldsFullOwnName(2)) << c.folder;
    EXPECT_EQ(taken.Flags(1), index.Flags(1)) << c.folder;
    // Once taken in another folder, a name written there again is known as a full one.
    BrainCell cell;
    cell.OwnNumberStamp = 1;
    cell.WeightsFile = std::string(c.folder) + "1.nnt";
    CellBytes bytes{};
    brain::EncodeCell(cell, bytes);
    taken.Update(1, bytes.data(), brain::offset::WeightsFile, brain::offset::WeightsFile + brain::kTextSize);
    EXPECT_EQ(taken.HoldsFullOwnName(1), *c.folder != 0) << c.folder;
  }
}

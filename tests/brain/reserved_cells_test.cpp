#include "brain/reserved_cells.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <string>

#include "brain/brain_file.h"
#include "brain/word_index.h"
#include "engine/nine_digit_code.h"
#include "support/test_ai.h"

using namespace brain;

namespace {

void Start(TestAi& t) {
  SetSystemCells(t.ai());
  SetDefaultCells(t.ai(), "startup");
}

TestAi& NewStore(TestAi& t) {
  t.OpenStore();
  t.ai().shell.AiName = "Test";
  t.ai().shell.ComputerName = "box";
  t.platform().virtualClock().Set(2026, 12, 31, 10, 20, 30);
  return t;
}

std::string Home(TestAi& t) { return t.home().string() + "/"; }

// Every record of the store file, by cell number.
std::map<int, CellBytes> Snapshot(TestAi& t) {
  std::map<int, CellBytes> cells;
  const auto count = t.ai().brain.BrainFile.RecordCount();
  for (int n = 1; n <= count; ++n) {
    EncodeCell(t.Cell(n), cells[n]);
  }
  return cells;
}

// The store file's bytes as they are (the held cells written first).
std::string StoreFile(TestAi& t) {
  if (t.ai().brain.BrainFile.IsOpen()) t.ai().brain.BrainFile.WriteHeld();
  std::ifstream in(t.home() / "data/BrainDatabase.dat", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ReservedCells, ANewStoreGetsItsFirstCellsAndDefaults) {
  TestAi t;
  NewStore(t);
  Start(t);

  const BrainCell header = t.Cell(1);
  EXPECT_EQ(header.NodeToCell[0], 2004);
  EXPECT_EQ(header.Translation1, 2000) << "the last cell number when the system cells were set";
  EXPECT_EQ(header.Translation6.str(), "brain_length");
  EXPECT_EQ(header.Translation12.str(), "WARNING NODE 1 CELL NUMBER CONTROLS SIZE OF BRAIN");

  struct Word {
    int cell;
    const char* word;
    int type;
    const char* keyword;
  };
  for (const Word& w : {Word{2001, "is", 47, ""}, Word{2002, "what", 34, ""}, Word{2003, "fileindex", 40, "fileindex"},
                        Word{2004, "updatebrain", 40, "updatebrain"}}) {
    const BrainCell c = t.Cell(w.cell);
    EXPECT_EQ(c.Translation6.str(), w.word) << w.cell;
    EXPECT_EQ(c.Translation4, w.type) << w.cell;
    EXPECT_EQ(c.Translation5.str(), w.keyword) << w.cell;
  }
  EXPECT_EQ(t.Cell(2002).Translation12.str(), "Which thing or concept");
  EXPECT_EQ(t.Cell(2003).Translation9.str(), Home(t) + "text/*.*");
  EXPECT_EQ(t.Cell(2003).Translation10.str(), Home(t) + "data/indexfiles.txt");
  EXPECT_EQ(t.Cell(2003).Translation11.str(), " TXT txt ");
  EXPECT_EQ(t.Cell(2004).Translation9.str(), Home(t) + "data/BrainData.txt");
  EXPECT_EQ(t.ai().keywords.KeywordCellNumber, 2003);
  for (int n = 1999; n <= 2004; ++n) EXPECT_EQ(t.Cell(n).WeightsFile.str(), std::to_string(n) + ".nnt") << n;

  // The defaults of the configuration cells.
  struct Field {
    int cell;
    int field;
    std::string text;
  };
  const Field fields[] = {
      {809, 9, "o-o"},
      {810, 10, t.ai().brain.WebPageAddress},
      {815, 7, "I'm confused by "},
      {815, 8, "I dont understand "},
      {815, 10, "I have no comment on that"},
      {815, 11, "Timer !"},
      {818, 8, "the answer is "},
      {818, 10, "only the fist two numbers were used "},
      {822, 11, "rq:4321423241000322420003332240"},
      {841, 8, "subject one translates as to do with the sea aquatic"},
      {841, 11, "sea water ocean ship boat fish fishing aqua lobsters hydro "},
      {860, 8, "common word in input"},
      {861, 8, "am i <noun> me a computer program"},
      {861, 11, "you a"},
      {920, 7, "i have no feelings about that"},
      {920, 9, "how else would you desctribe that"},
      {920, 11, "i have nothing funny to say about that"},
      {922, 8, "has no word type TF entry field 4 = 0 please enter the word type number e.g 2=noun  3=adjec  4=verb  5=adverb"},
      {923, 10, "what more can you tell me about the words"},
      {924, 11, " 32 60 72 96 118 131 132 120 40 102 103 450 "},
      {931, 8, t.ai().brain.DictionaryLookupAddress},
      {931, 7, "1."},
      {932, 8, t.ai().brain.AnswersLookupAddress},
      {932, 7, "answers about"},
      {802, 6, "log"},
      {802, 9, Home(t) + "logs/31-12-2026.txt"},
      {803, 7, "Test box"},
      {803, 12, "my name is Test on computer box"},
      {806, 9, Home(t)},
      {807, 9, Home(t) + "help/AiHelp.html"},
      {808, 9, Home(t) + "data/train.txt"},
      {816, 7, "rgb:0,255,0"},
      {816, 12, "Courier New"},
  };
  for (const Field& f : fields) EXPECT_EQ(t.Cell(f.cell).TextFieldF(f.field).str(), f.text) << f.cell << " f" << f.field;
  EXPECT_EQ(t.Cell(841).Translation4, 67);
  EXPECT_EQ(t.Cell(860).Translation3, 3);
  EXPECT_EQ(t.Cell(931).Translation2, 1);
  EXPECT_EQ(t.Cell(932).Translation1, 7);
  EXPECT_EQ(t.Cell(807).Translation1, 2003);
  const BrainCell font = t.Cell(816);
  EXPECT_EQ((std::array{font.Translation1, font.Translation2, font.Translation3, font.Translation4}),
            (std::array{10, 300, 0, 255}));

  // The date cell on 31 December: the largest day-times-month product.
  const BrainCell date = t.Cell(804);
  EXPECT_EQ(date.InputCode.str(), engine::ConvertToBinary09(372));
  EXPECT_EQ(date.Translation7.str(), "10:20:30");
  EXPECT_EQ(date.Translation8.str(), "31-12-2026");
  EXPECT_EQ(date.Translation9.str(), Home(t) + "31-12-2026.html");
  EXPECT_EQ(date.Translation10.str(), "thursday");
  EXPECT_EQ(date.Translation11.str(), "31-12");
  EXPECT_EQ(date.Translation12.str(), "december");
  EXPECT_EQ(t.ai().brain.NNExpandedFields.Translation6.str(), "") << "the buffer is left emptied";
}

TEST(ReservedCells, LaterStartsWriteOnlyCellsThatChange) {
  TestAi t;
  NewStore(t);
  Start(t);
  // Second start: the header's copy of the last cell number catches up with the new store (cell 1);
  // third start: only the date cell's time has moved on.
  for (const std::vector<int>& expected : {std::vector<int>{1, 804}, std::vector<int>{804}}) {
    t.Advance(1000);
    const auto before = Snapshot(t);
    const auto writesBefore = t.ai().brain.TFWordIndex.Writes();
    Start(t);
    const auto after = Snapshot(t);
    std::vector<int> changed;
    for (const auto& [n, bytes] : after)
      if (before.count(n) == 0 || before.at(n) != bytes) changed.push_back(n);
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(t.ai().brain.TFWordIndex.Writes() - writesBefore, changed.size()) << "no unchanged cell written";
  }
}

TEST(ReservedCells, UserValuesStayAndEmptiedOnesReturn) {
  TestAi t;
  NewStore(t);
  Start(t);
  BrainCell font = t.Cell(816);
  font.Translation7 = "rgb:1,2,3";
  font.Translation8 = "rgb:4,5,6";
  font.Translation1 = 99;
  t.PutCell(816, font);
  BrainCell rq = t.Cell(822);
  rq.Translation11 = "rq:9999999999999999999999999";
  t.PutCell(822, rq);
  BrainCell subject = t.Cell(841);
  subject.Translation8 = "mine";   // f11 still set: the whole entry stays
  t.PutCell(841, subject);
  BrainCell wrongName = t.Cell(2003);
  wrongName.WeightsFile = "other.nnt";
  t.PutCell(2003, wrongName);

  Start(t);
  EXPECT_EQ(t.Cell(816).Translation7.str(), "rgb:1,2,3");
  EXPECT_EQ(t.Cell(816).Translation8.str(), "rgb:4,5,6");
  EXPECT_EQ(t.Cell(816).Translation1, 10) << "f1 to f4 are set at every start";
  EXPECT_EQ(t.Cell(822).Translation11.str(), "rq:9999999999999999999999999");
  EXPECT_EQ(t.Cell(841).Translation8.str(), "mine");
  EXPECT_EQ(t.Cell(2003).WeightsFile.str(), "2003.nnt");

  rq = t.Cell(822);
  rq.Translation11 = "";
  t.PutCell(822, rq);
  subject = t.Cell(841);
  subject.Translation11 = "";
  t.PutCell(841, subject);
  Start(t);
  EXPECT_EQ(t.Cell(822).Translation11.str(), "rq:4321423241000322420003332240");
  EXPECT_EQ(t.Cell(841).Translation8.str(), "subject one translates as to do with the sea aquatic")
      << "an emptied condition field brings back every field of the entry";
}

namespace {

// An established store (last cell 2010) whose words and settings the user has changed.
void GrownStore(TestAi& t) {
  NewStore(t);
  Start(t);
  BrainCell h = t.Cell(1);
  h.NodeToCell[0] = 2010;
  t.PutCell(1, h);
  for (int n = 2005; n <= 2010; ++n) t.PutCell(n, BrainCell{});
  BrainCell is = t.Cell(2001);
  is.Translation6 = "isnt";
  t.PutCell(2001, is);
  BrainCell fileIndex = t.Cell(2003);
  fileIndex.Translation11 = " PDF ";
  t.PutCell(2003, fileIndex);
  BrainCell stock = t.Cell(815);
  stock.Translation7 = "custom";
  t.PutCell(815, stock);
}

void SetAutoExec(TestAi& t, const char* f7) {
  BrainCell c = t.Cell(kAutoExecCell);
  c.Translation7 = f7;
  t.PutCell(kAutoExecCell, c);
}

}  // namespace

// A sort leaves every cell's training-file name as a path; the next start names it by the cell's
// number and leaves the rest of the record as it was, the bytes after the name's zero included.
TEST(ReservedCells, ATrainingFileNameWithAPathBecomesTheCellsOwnAndTheRestStays) {
  TestAi t;
  NewStore(t);
  Start(t);
  BrainCell c = t.Cell(2003);
  c.WeightsFile = "/elsewhere/weights/2003.nnt";
  c.Translation6 = "word";
  c.Translation12 = "detail";
  c.NodeToCell[2] = 2001;
  c.CellWeights[5] = 0.25f;
  t.PutCell(2003, c);
  const auto before = Snapshot(t);

  Start(t);
  BrainCell expected = c;
  expected.WeightsFile = "2003.nnt";
  CellBytes want;
  EncodeCell(expected, want);
  const auto after = Snapshot(t);
  EXPECT_EQ(after.at(2003), want);
  EXPECT_TRUE(StoreWordIndex(t.ai()).HasOwnTrainingFileName(2003));
  for (const auto& [n, bytes] : before) {   // the other named cells are left as they were
    if (n >= 1999 && n != 2003) {
      EXPECT_EQ(after.at(n), bytes) << "cell " << n;
    }
  }
}

namespace {

constexpr int kFirstNamed = 2005, kLastNamed = 2004 + 150;   // more than two runs of written cells

// A store whose cells from 2005 up name their training files as a sort leaves them, by a path,
// except every 7th (its own name already) and every 11th (another file); the last record lies
// only partly in the file. Gives the file's bytes; the store is open again.
std::string PathNamedStore(TestAi& t) {
  namespace fs = std::filesystem;
  NewStore(t);
  Start(t);
  BrainCell header = t.Cell(1);
  header.NodeToCell[0] = kLastNamed;
  t.PutCell(1, header);
  for (int n = kFirstNamed; n <= kLastNamed; ++n) {
    BrainCell c;
    c.Translation6 = "w" + std::to_string(n);
    c.NodeToCell[0] = kFirstNamed + (n * 7) % 150;
    if (n % 7 == 0)
      c.WeightsFile = std::to_string(n) + ".nnt";
    else if (n % 11 == 0)
      c.WeightsFile = "defalt.nnt";
    else if (n % 5 == 0)
      c.WeightsFile = "C:\\ai\\weights\\" + std::to_string(n) + ".nnt";
    else
      c.WeightsFile = "/moved/from/here/weights/" + std::to_string(n) + ".nnt";
    t.PutCell(n, c);
  }
  const fs::path store = t.home() / "data/BrainDatabase.dat";
  t.ai().brain.BrainFile.Flush();
  CloseBrainFile(t.ai());
  fs::resize_file(store, fs::file_size(store) - 1000);
  std::string bytes = StoreFile(t);
  t.OpenStore();
  return bytes;
}

}  // namespace

// After a sort every cell from 2001 up names its file by a path; the next start renames a long
// run of them (and the cells named after another file). The file must end as if each name alone
// had been written where it lies: the bytes after each new name's zero and the cells that already
// had their own name are as they were, a last record that lay only partly in the file is made
// whole with zeros, and the word index knows every cell by its own name.
TEST(ReservedCells, ALongRunOfPathNamesIsRenamedAsEachNameAloneWouldBe) {
  TestAi t;
  const std::string before = PathNamedStore(t);

  Start(t);
  const std::string after = StoreFile(t);
  ASSERT_EQ(after.size(), std::size_t(kLastNamed) * kCellSize) << "the name's write makes the last record whole";
  std::string expected = before;
  expected.resize(after.size(), '\0');   // the missing bytes read as zeros
  for (int n = kFirstNamed; n <= kLastNamed; ++n) {
    const std::size_t at = std::size_t(n - 1) * kCellSize + offset::WeightsFile;
    const std::string own = std::to_string(n) + ".nnt";
    std::memcpy(expected.data() + at, own.c_str(), own.size() + 1);
  }
  for (int n = 1999; n <= kLastNamed; ++n) {   // the cells below hold what each start sets
    const std::size_t from = std::size_t(n - 1) * kCellSize;
    const std::size_t size = std::min(kCellSize, after.size() - from);
    EXPECT_EQ(after.substr(from, size), expected.substr(from, size)) << "cell " << n;
  }
  WordIndex scanned;
  ASSERT_TRUE(scanned.Build(t.home() / "data/BrainDatabase.dat"));
  for (int n = kFirstNamed; n <= kLastNamed; ++n) {
    EXPECT_TRUE(StoreWordIndex(t.ai()).HasOwnTrainingFileName(n)) << "cell " << n;
    EXPECT_TRUE(scanned.HasOwnTrainingFileName(n)) << "cell " << n;
  }
}

// The renamed cells are in the file when the start has set the cells: a program killed right
// after it leaves the store as one that goes on does.
TEST(ReservedCells, AProgramKilledRightAfterTheRenamingLeavesEveryNameWritten) {
  TestAi going;
  PathNamedStore(going);
  Start(going);
  const std::string wanted = StoreFile(going);

  TestAi t;
  const std::string before = PathNamedStore(t);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Start(t);
    ::kill(::getpid(), SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  CloseBrainFile(t.ai());
  const std::string killed = StoreFile(t);
  ASSERT_EQ(killed.size(), wanted.size());
  EXPECT_NE(killed, before);
  // Cells 1 to 2004 hold start times and the folder, which differ between the two start folders.
  const std::size_t from = std::size_t(kFirstNamed - 1) * kCellSize;
  for (std::size_t at = from; at < wanted.size(); at += kCellSize)
    EXPECT_EQ(killed.substr(at, kCellSize), wanted.substr(at, kCellSize)) << "cell " << at / kCellSize + 1;
}

TEST(ReservedCells, AOneTimeResetEmptiesTheListAndRewritesTheKeywordCells) {
  TestAi t;
  GrownStore(t);
  SetAutoExec(t, "reset");
  Start(t);
  EXPECT_EQ(t.Cell(kAutoExecCell).Translation7.str(), "") << "the reset is consumed";
  EXPECT_EQ(t.Cell(815).Translation7.str(), "I'm confused by ") << "emptied, then given its default";
  EXPECT_EQ(t.Cell(2001).Translation6.str(), "") << "emptied; default words only on a new store";
  EXPECT_EQ(t.Cell(2003).Translation11.str(), " TXT txt ");
  EXPECT_EQ(t.Cell(2004).Translation6.str(), "updatebrain");
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2010);

  BrainCell stock = t.Cell(815);
  stock.Translation7 = "custom";
  t.PutCell(815, stock);
  Start(t);
  EXPECT_EQ(t.Cell(815).Translation7.str(), "custom") << "the start after a reset resets nothing";
}

TEST(ReservedCells, ResetAlwaysStaysAndCfrResetsOnce) {
  TestAi t;
  GrownStore(t);
  SetAutoExec(t, "resetalways");
  Start(t);
  EXPECT_EQ(t.Cell(kAutoExecCell).Translation7.str(), "resetalways");
  EXPECT_EQ(t.Cell(815).Translation7.str(), "I'm confused by ");

  TestAi u;
  GrownStore(u);
  SetDefaultCells(u.ai(), "cfr");
  EXPECT_EQ(u.Cell(815).Translation7.str(), "I'm confused by ");
  EXPECT_EQ(u.Cell(2003).Translation6.str(), "") << "cfr alone empties the list without rewriting the keyword cells";
}

TEST(ReservedCells, KeywordModeTreatsTheStoreAsNewAndLeavesTheHeader) {
  TestAi t;
  GrownStore(t);
  EXPECT_EQ(SetDefaultCells(t.ai(), "keyword"), 2000);
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2010);
  EXPECT_EQ(t.Cell(2001).Translation6.str(), "is");
  EXPECT_EQ(t.Cell(2003).Translation11.str(), " TXT txt ");
  EXPECT_EQ(t.Cell(815).Translation7.str(), "custom");
}

TEST(ReservedCells, ClearCellFieldsKeepsLinksCodesAndWeights) {
  TestAi t;
  BrainCell& c = t.ai().brain.NNExpandedFields;
  c.NodeToCell[3] = 12;
  c.OwnNumberStamp = 5;
  c.InputCode = "111000111";
  c.OutputCode = "000111000";
  c.CellWeights[9] = 1.5f;
  c.Translation2 = 4;
  c.Translation9 = "file";
  c.WeightsFile = "9.nnt";
  c.WeightsMiscVar04 = "<tag>";
  ClearCellFields(t.ai());
  EXPECT_EQ(c.NodeToCell[3], 12);
  EXPECT_EQ(c.OwnNumberStamp, 5);
  EXPECT_EQ(c.InputCode.str(), "111000111");
  EXPECT_EQ(c.OutputCode.str(), "000111000");
  EXPECT_EQ(c.CellWeights[9], 1.5f);
  EXPECT_EQ(c.Translation2, 0);
  EXPECT_EQ(c.Translation9.str(), "");
  EXPECT_EQ(c.WeightsFile.str(), "");
  EXPECT_EQ(c.WeightsMiscVar04.str(), "");
}

TEST(ReservedCells, TableNamesTheNarrowestRole) {
  const std::pair<int, std::string_view> cases[] = {
      {1, "BrainHeaderCell"},    {804, "DateCell"},        {1006, "OutputHistoryCells"},
      {1100, "EventCounterCells"}, {1700, "MidiNoteCells"}, {1501, "NewCellTemplateCell"},
      {2003, "FileIndexCell"},   {5, ""},                  {2005, ""},
  };
  for (const auto& [cell, name] : cases) EXPECT_EQ(ReservedCellName(cell), name) << cell;
}

// Each input sets the date cell from the clock: the fields it owns change, everything else in the
// cell stays, and the record buffer ends holding the cell as stored.
TEST(ReservedCells, TheDateCellFollowsTheClockAndKeepsItsOtherFields) {
  TestAi t;
  NewStore(t);
  Start(t);
  BrainCell cell = t.Cell(kDateCell);
  cell.NodeToCell[2] = 2001;
  cell.Translation1 = 5;
  cell.Translation3 = 7;
  cell.Translation5 = "left over";
  cell.WeightsMiscVar04 = "tag program";
  cell.Translation12 = "a month name far longer than any of the twelve";
  t.PutCell(kDateCell, cell);

  struct Step {
    int year, month, day, hour, minute, second;
    int dayTimesMonth;
    const char *time, *date, *weekday, *dayMonth, *monthName;
  };
  const Step steps[] = {
      {2027, 2, 3, 23, 59, 59, 6, "23:59:59", "03-02-2027", "wednesday", "03-02", "february"},
      {2027, 2, 4, 0, 0, 0, 8, "00:00:00", "04-02-2027", "thursday", "04-02", "february"},
      {2027, 2, 4, 0, 0, 9, 8, "00:00:09", "04-02-2027", "thursday", "04-02", "february"},
  };
  for (const Step& s : steps) {
    t.platform().virtualClock().Set(s.year, s.month, s.day, s.hour, s.minute, s.second);
    UpdateDateCell(t.ai());
    const BrainCell date = t.Cell(kDateCell);
    EXPECT_EQ(date.InputCode.str(), engine::ConvertToBinary09(s.dayTimesMonth)) << s.time;
    EXPECT_EQ(date.Translation1, 0);
    EXPECT_EQ(date.Translation2, 0);
    EXPECT_EQ(date.Translation4, 2);
    EXPECT_EQ(date.Translation5.str(), "");
    EXPECT_EQ(date.Translation6.str(), "date");
    EXPECT_EQ(date.Translation7.str(), s.time);
    EXPECT_EQ(date.Translation8.str(), s.date);
    EXPECT_EQ(date.Translation9.str(), Home(t) + s.date + ".html");
    EXPECT_EQ(date.Translation10.str(), s.weekday);
    EXPECT_EQ(date.Translation11.str(), s.dayMonth);
    EXPECT_EQ(date.Translation12.str(), s.monthName);
    EXPECT_EQ(date.NodeToCell[2], 2001) << "fields the date does not own stay";
    EXPECT_EQ(date.Translation3, 7);
    EXPECT_EQ(date.WeightsMiscVar04.str(), "tag program");
    CellBytes stored, buffer;
    EncodeCell(date, stored);
    EncodeCell(t.ai().brain.NNExpandedFields, buffer);
    EXPECT_TRUE(stored == buffer) << "the buffer holds the date cell as stored, at " << s.time;
  }
}

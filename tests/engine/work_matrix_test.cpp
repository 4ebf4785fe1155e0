// The work matrix: the cells of a list file activated in order, "<stop-m>", and bad lists.
#include "engine/work_matrix.h"

#include <filesystem>

#include "engine/engine_fixture.h"
#include "core/text_file.h"

namespace {

// A run leaves its trace in a file: RunFile starts the list, each activated cell appends its
// number to NNEEventActivateMatrix.txt, and Ran reads that file back.
class WorkMatrixTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Each listed cell notes its number in the event list when it runs.
    for (int n : {2005, 2006, 2007}) t.PutCell(n, WithTags("<eventactivate>"));
  }
  void RunList(const std::vector<std::string>& lines, std::string name = "list.txt") {
    ai_text::WriteLines(t.home() / name, lines);
    RunFile(name);
  }
  // Runs a list without writing it first, for names that are missing or refused and for lists that
  // are already there.
  void RunFile(const std::string& name) {
    ai().keywords.KeywordFileParam = name;
    engine::NNWorkMatrix(ai());
  }
  // The cells that ran so far, in order; the list of runs starts again.
  std::vector<std::string> Ran() {
    // When no cell ran there is no such file: ReadLines then falls back to an empty list, and
    // remove does nothing. Deleting the file makes the next call report later runs only.
    const auto file = t.home() / "NNEEventActivateMatrix.txt";
    auto lines = ai_text::ReadLines(file).value_or(std::vector<std::string>{});
    std::filesystem::remove(file);
    return lines;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(WorkMatrixTest, ActivatesTheNumberedLinesInOrderAndSkipsTheRest) {
  // 2006 stands before 2005 to show that the order is that of the lines, not of the numbers.
  RunList({"2006", "a word", "", "2005"});
  EXPECT_EQ(Ran(), (Lines{"2006", "2005"}));
  RunList({"2005", "2005"});
  EXPECT_EQ(Ran(), (Lines{"2005", "2005"})) << "a cell listed twice runs twice";
}

TEST_F(WorkMatrixTest, StopMSkipsTheRestOfThisRunOnly) {
  // The cell still notes its own run before the rest is skipped, so 2005 appears and 2006 and 2007
  // do not. The flag is back at 0 afterwards, and the second run starts again from the first line.
  t.PutCell(2005, WithTags("<eventactivate><stop-m>"));
  RunList({"2005", "2006", "2007"});
  EXPECT_EQ(Ran(), (Lines{"2005"}));
  EXPECT_EQ(ai().engine.NNWorkMatrixFlag, 0);
  RunFile("list.txt");
  EXPECT_EQ(Ran(), (Lines{"2005"}));
}

TEST_F(WorkMatrixTest, AnEmptyListRunsNothingAndAMissingOneIsCounted) {
  // An empty list is still a list that opens, so the count stays 0. The missing file makes it 1
  // and the empty name 2, as the count carries on from run to run.
  RunList({});
  EXPECT_TRUE(Ran().empty());
  EXPECT_EQ(ai().engine.NNWorkMatrixFlag, 0);
  EXPECT_EQ(ai().shell.EventCount[153], 0);
  RunFile("missing.txt");
  EXPECT_EQ(ai().shell.EventCount[153], 1);
  RunFile("");
  EXPECT_EQ(ai().shell.EventCount[153], 2);
}

TEST_F(WorkMatrixTest, NumbersOutsideTheStoreAreRefusedAndLogged) {
  ai().shell.LogOn = 1;
  // The valid number comes last, to show that refused ones do not end the run.
  RunList({"-4", "0", "99999", "2006"});
  EXPECT_EQ(Ran(), (Lines{"2006"}));
  const std::string log = LogText();
  // The logged number keeps a place for its sign: "-4" follows the colon directly, while 0 and
  // 99999 have a blank there.
  EXPECT_NE(log.find("Error..cell number below 1...cell:-4 call from: NNWorkMatrix"), std::string::npos);
  EXPECT_NE(log.find("Error..cell number below 1...cell: 0 call from: NNWorkMatrix"), std::string::npos);
  EXPECT_NE(log.find("Error..cell number higher than BD last entry...cell: 99999"), std::string::npos);
}

TEST_F(WorkMatrixTest, AListOutsideTheStartFolderIsRefused) {
  // The name contains that of the start folder, so tests with different start folders do not share
  // this file. It lies beside the start folder and has to be removed by the test itself.
  const std::filesystem::path outside = t.home().parent_path() / ("list-" + t.home().filename().string() + ".txt");
  ai_text::WriteLines(outside, {"2005"});
  RunFile("../" + outside.filename().string());
  RunFile(outside.string());
  std::filesystem::remove(outside);
  EXPECT_TRUE(Ran().empty());
  EXPECT_EQ(ai().shell.EventCount[153], 2);
  // A full path inside the start folder is a name like any other.
  RunList({"2007"}, "inside.txt");
  // Ran was last called before the list was written, so it now reports both runs: one by the bare
  // name and one by the full path.
  RunFile((t.home() / "inside.txt").string());
  EXPECT_EQ(Ran(), (Lines{"2007", "2007"}));
}

TEST_F(WorkMatrixTest, ACellThatAppendsToTheRunningListDoesNotMakeItEndless) {
  // The list is the very file that the cells append to. Cell 2005 runs once and adds a second
  // line, which is not run in its turn; the two lines are the listed one and the note.
  ai_text::WriteLines(t.home() / "NNEEventActivateMatrix.txt", {"2005"});
  RunFile("NNEEventActivateMatrix.txt");
  EXPECT_EQ(Ran(), (Lines{"2005", "2005"}));
}

}  // namespace

// Keyword commands on cells and their networks, run through the dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "brain/training_file.h"
#include "core/text.h"
#include "core/text_file.h"
#include "shell/cell_editor.h"
#include "keyword_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the commands that write input codes, activate cells, switch registers and feed training
// files, and checks the stored cells, the trace and the status lines. Cases use fixed cell
// numbers, so FillTo first extends the store to them; the keyword cell is then appended behind.
// Where a case needs the last cell number or the keyword cell's own code before the command runs,
// it adds the cell and runs it in two steps instead of one.
class CellCommandsTest : public KeywordTest {
 protected:
  // Word cells up to cell n.
  void FillTo(int n) {
    while (t.Cell(1).NodeToCell[0] < n) AddWord("w" + std::to_string(t.Cell(1).NodeToCell[0] + 1));
  }
  // Writes to the store only. An open editor is not told, which the editor check below depends on.
  void SetInputCode(int n, const std::string& code) {
    brain::BrainCell c = t.Cell(n);
    c.InputCode = code;
    t.PutCell(n, c);
  }
  // Activation leaves no result in the cell, so it is recognised by the trace line that names the
  // command and the cell number.
  bool Activated(int n) { return Traced("Keyword...nnactivatecell NNActivateCell...ProcessCellNumber:" + ai_text::NumText(n)); }
};

TEST_F(CellCommandsTest, NNESetInputsWritesTheRange) {
  FillTo(2103);
  Run("nnesetinputs", {.f7 = "000000111", .f9 = "2100", .f10 = "2102"});
  for (int n : {2100, 2101, 2102}) EXPECT_EQ(t.Cell(n).InputCode.str(), "000000111") << n;
  // The cells just outside the range show that both ends are included and nothing beyond them is
  // written.
  EXPECT_NE(t.Cell(2099).InputCode.str(), "000000111");
  EXPECT_NE(t.Cell(2103).InputCode.str(), "000000111");
}

TEST_F(CellCommandsTest, NNESetInputsRefusesCellsAboveTheLast) {
  FillTo(2100);
  const int kw = AddKeyword("kwset", "nnesetinputs", {.f7 = "000000111", .f9 = "2100", .f10 = "2200"});
  // Read after the keyword cell is added, since that cell is now the last one and lies in the
  // range itself. With FillTo ending at 2100 it is 2101: both cells get the code, and 2102 to 2200
  // are left out.
  const int last = t.Cell(1).NodeToCell[0];
  const std::int64_t records = ai().brain.BrainFile.RecordCount();
  RunCell(kw);
  for (int n = 2100; n <= last; ++n) EXPECT_EQ(t.Cell(n).InputCode.str(), "000000111") << n;
  EXPECT_EQ(ai().brain.BrainFile.RecordCount(), records) << "the file did not grow";
  EXPECT_EQ(t.Cell(1).NodeToCell[0], last);
  EXPECT_TRUE(Shown("KEY:        nnesetinputs: cells above the last cell" + ai_text::NumText(last) +
                    " not written, up to: 2200"));
}

TEST_F(CellCommandsTest, NNESetInputsIgnoresAnEmptyOrBackwardRange) {
  FillTo(2101);
  const std::int64_t records = ai().brain.BrainFile.RecordCount();
  // A range is refused when it starts at cell 1, holds a single cell, runs backwards or has no
  // start. Cell 1 is checked as well because its links hold the store's last cell number.
  for (const auto& [f9, f10] : std::vector<std::pair<std::string, std::string>>{{"1", "2101"}, {"2101", "2101"}, {"2101", "2100"}, {"", "2101"}}) {
    Run("nnesetinputs", {.f7 = "000000111", .f9 = f9, .f10 = f10});
    EXPECT_NE(t.Cell(2101).InputCode.str(), "000000111") << f9 << ".." << f10;
    EXPECT_NE(t.Cell(1).InputCode.str(), "000000111");
  }
  EXPECT_EQ(ai().brain.BrainFile.RecordCount(), records + 4);   // the four keyword cells
}

TEST_F(CellCommandsTest, NNChangeCellInputCopiesOneCellsCode) {
  FillTo(2200);
  SetInputCode(2200, "101010101");
  SetInputCode(2100, "000000001");
  // f9 is the cell that changes, f10 the one its code is taken from.
  Run("nnchangecellinput", {.f9 = "2100", .f10 = "2200"});
  EXPECT_EQ(t.Cell(2100).InputCode.str(), "101010101");
  EXPECT_EQ(t.Cell(2200).InputCode.str(), "101010101");
  EXPECT_EQ(t.Cell(2200).Translation6.str(), "w2200") << "the source cell is unchanged";
  // "x" names no cell, so the code copied before has to stay.
  Run("nnchangecellinput", {.f9 = "2100", .f10 = "x"});
  EXPECT_EQ(t.Cell(2100).InputCode.str(), "101010101");

  // The cell editor showing the changed cell shows its new code.
  shell::NNEDialogCreate(ai());
  // This register tells which cell the editor shows. The source gets a different code first, so
  // the text found in the field can only come from this run.
  ai().brain.NNECellNumber = 2100;
  SetInputCode(2200, "111111111");
  Run("nnchangecellinput", {.f9 = "2100", .f10 = "2200"});
  EXPECT_EQ(ui().GetText(ai().brain.BrainDialog, brain::kEditorInputCode), "111111111");
}

TEST_F(CellCommandsTest, NNActivateCellTakesF11OrTheKeywordCell) {
  const int own = Run("nnactivatecell");
  EXPECT_TRUE(Activated(own));
  EXPECT_EQ(ai().replies.DoPOnce, 1);

  // Reset so that the next check tells a refused activation from the one before.
  ai().replies.DoPOnce = 0;
  // Cell 1 is the store's header and is not activated.
  Run("nnactivatecell", {.f11 = "1"});
  EXPECT_FALSE(Activated(1));
  EXPECT_EQ(ai().replies.DoPOnce, 0);

  const int target = AddWord("target");
  Run("nnactivatecell", {.f11 = std::to_string(target)});
  EXPECT_TRUE(Activated(target));
}

TEST_F(CellCommandsTest, SwitchCommandsSetTheirRegisters) {
  struct Case {
    const char* word;
    std::function<int(Ai&)> value;
    int expected;
  };
  // Each "off" follows its "on", so it starts from 1 and has to change the register; in another
  // order a command that did nothing could pass.
  const std::vector<Case> cases = {
      {"nneeventon", [](Ai& a) { return a.engine.NNEEventOn; }, 1},
      {"nneeventoff", [](Ai& a) { return a.engine.NNEEventOn; }, 0},
      {"nneontimeron", [](Ai& a) { return a.keywords.NNEOnTimerOn; }, 1},
      {"nneontimeroff", [](Ai& a) { return a.keywords.NNEOnTimerOn; }, 0},
      {"nneonloopon", [](Ai& a) { return a.keywords.NNEOnLoopOn; }, 1},
      {"nneonloopoff", [](Ai& a) { return a.keywords.NNEOnLoopOn; }, 0},
      {"sixplearnon", [](Ai& a) { return int(a.replies.SixPLearnOn); }, 1},
      {"sixplearnoff", [](Ai& a) { return int(a.replies.SixPLearnOn); }, 0},
  };
  for (const Case& c : cases) {
    Run(c.word);
    EXPECT_EQ(c.value(ai()), c.expected) << c.word;
  }
  ai().engine.TagOnceList = " 2010 2011";
  Run("cleartagonce");
  EXPECT_EQ(ai().engine.TagOnceList, "");
  Run("nnchangetocodein7", {.f7 = "110000011"});
  EXPECT_EQ(ai().engine.NNCodeInInput, "110000011");
}

TEST_F(CellCommandsTest, NNWorkMatrixActivatesTheListedCells) {
  const int a = AddWord("a");
  const int b = AddWord("b");
  // The file holds one cell number on a line, and its name is taken from the home folder.
  ai_text::WriteLines(t.home() / "matrix.txt", {std::to_string(a), std::to_string(b)});
  Run("nnworkmatrix", {.f9 = "matrix.txt"});
  EXPECT_TRUE(Traced("NNWorkMatrix NNActivateCell...ProcessCellNumber:" + ai_text::NumText(a)));
  EXPECT_TRUE(Traced("NNWorkMatrix NNActivateCell...ProcessCellNumber:" + ai_text::NumText(b)));
  EXPECT_EQ(ai().replies.DoPOnce, 1);
}

TEST_F(CellCommandsTest, NNTrainInputF7AddsTheCellsPairToItsTrainingFile) {
  const int n = AddKeyword("kwtrain", "nntraininputf7", {.f7 = "000111000"});
  // The code has to be in the cell before it runs, because the command joins it with f7 to the
  // pair 111000111:000111000.
  SetInputCode(n, "111000111");
  RunCell(n);
  const auto lines = ai_text::ReadLines(t.home() / "weights" / (std::to_string(n) + ".nnt"));
  ASSERT_TRUE(lines.has_value());
  // New pairs go to the end of the file, so the last line is the one to compare.
  EXPECT_EQ(lines->back(), "111000111:000111000");
}

TEST_F(CellCommandsTest, NNTrainReportsATrainingFileThatDoesNotOpen) {
  Run("nntrain", {.f9 = "missing.nnt"});
  // The report may arrive as a status line or in the trace; either will do.
  EXPECT_TRUE(Shown("MSG:        Message, Unable to open training data \r\nmissing.nnt") || Traced("unable to open training data"));
}

TEST_F(CellCommandsTest, TimeInputCodeGivesTheKeywordCellTheHour) {
  const int n = Run("timeinputcode");
  EXPECT_EQ(t.Cell(n).InputCode.size(), 9u);
  // f10 holds the hour as text, so it is turned into a number before it is compared with the
  // platform clock.
  EXPECT_EQ(ai_text::ValInt(t.Cell(n).Translation10.view()), ai().platform.clock().Now().hour);
}

}  // namespace

/*
 * Checks how text files reach the Ai: splitting bytes into bounded lines, feeding one line per
 * main tick into the input, and giving one line per keyword call as a reply. The tick reader keeps
 * its place in the FileToInput counter, where zero means it is not reading, while the keyword
 * reader keeps its place in field 7 of its cell. The fixtures write small files into the test
 * home, set that state by hand and run single steps; one test goes through real ticks from file to
 * finished input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/file_to_input.h"
#include "pipeline/input_driver.h"
#include "pipeline/pipeline_fixture.h"

namespace {

using analysis::ReadFileToInput;

class FileToInputTest : public PipelineTest {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    const auto path = t.home() / name;
    // Binary mode keeps "\r\n" and odd bytes exactly as given, and the temporary stream closes the
    // file at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // The keyword "fileread" set the reader up from line `first`.
  void Start(const std::string& path, int first = 1, bool keepName = true) {
    auto& an = ai().analysis;
    an.FileToInputName = path;
    // The saved name is what FileToInputName falls back to when the reading ends; empty, it leaves
    // no file name behind.
    an.FileToInputSaved = keepName ? path : "";
    an.FileToInput = first;
  }
  // One step of the main tick: the line number is raised, then the reader runs.
  std::string Step() {
    // The box is emptied first, since a line is queued elsewhere when the box holds text.
    Type("");
    // The counter runs one ahead of the line: started at 3, it is 4 when line three is read.
    ai().analysis.FileToInput += 1;
    ReadFileToInput(ai());
    return InputBox();
  }
};

TEST(FileLines, AnyBytesGiveLinesOfBoundedLength) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string x300(300, 'x'), x220(220, 'x'), x219(219, 'x');
  // A lone "\r", a lone "\n" and the pair "\r\n" each end one line, and a break at the very end
  // adds no further line. The cut applies from 220 characters on, so exactly 220 already gets the
  // dots and 219 stays whole. An empty file has no lines, but three zero bytes make one empty
  // line.
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\n\nb\r", {"a", "", "b"}},
      {"a\r\rb\r\n\r\n", {"a", "", "b", ""}},
      {std::string("ab\0cd\nnext", 10), {"ab", "next"}},   // taken up to the zero byte
      {std::string("\0\0\0", 3), {""}},
      {x300 + "\r\n", {x220 + "..."}},
      {x220, {x220 + "..."}},
      {x219, {x219}},
      {"\xff\xfe\x80 bytes\n", {"\xff\xfe\x80 bytes"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    std::vector<std::string> got;
    analysis::ForEachLine(
        in, [&](const std::string& l) { got.push_back(l); return true; }, analysis::kFileInputCut);
    EXPECT_EQ(got, c.lines) << c.bytes;
  }
  // Without a cut argument a line keeps its first 254 characters, with no dots, and the rest of it
  // does not come back as a second line.
  std::istringstream in(std::string(1000, 'y'));
  std::vector<std::string> got;
  analysis::ForEachLine(in, [&](const std::string& l) { got.push_back(l); return true; });
  EXPECT_EQ(got, std::vector<std::string>{std::string(254, 'y')});
}

TEST(FileLines, BigBinaryFilesAreReadInFixedRoom) {
  TempFolder folder;
  const auto path = folder.path() / "big.bin";
  {
    // The inner block closes the file, so all 8 MiB are written out before the reading starts.
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    // 251 is prime and does not divide 7919, so any 251 bytes in a row within the block hold each
    // value from 0 to 250 once, zero bytes and both line-break characters included.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = char((i * 7919) % 251);
    for (int k = 0; k < 8; ++k) out << block;
  }
  std::size_t lines = 0, longest = 0;
  TestAi t;
  EXPECT_TRUE(analysis::ForEachFileLine(
      t.ai(), path, [&](const std::string& l) { ++lines; longest = std::max(longest, l.size()); return true; },
      analysis::kFileInputCut));
  EXPECT_GT(lines, 0u);
  // 220 characters and the three dots.
  EXPECT_LE(longest, 223u);
  EXPECT_FALSE(analysis::ForEachFileLine(t.ai(), folder.path() / "none", [](const std::string&) { return true; }));
}

TEST_F(FileToInputTest, FromLineThreeOneLinePerStepThenTheReadingEnds) {
  const std::string path = File("script.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
  Start(path, 3);
  EXPECT_EQ(Step(), "three");
  EXPECT_EQ(Step(), "four");
  EXPECT_EQ(ai().analysis.FileToInput, 5);
  // The step that finds no line is the one that ends the reading; reading the last line does not.
  EXPECT_EQ(Step(), "");   // no fifth line
  EXPECT_EQ(ai().analysis.FileToInput, 0);
  EXPECT_EQ(ai().analysis.FileToInputName, path);   // the saved name takes over
  EXPECT_EQ(ai().analysis.FileToInputSaved, "");
  EXPECT_EQ(ai().shell.EventCount[36], 6);          // twice per step with the file open
  EXPECT_EQ(ai().devices.SpeakSyncSetting, 0);
}

TEST_F(FileToInputTest, WithoutASavedNameTheReadingForgetsTheFile) {
  Start(File("two.txt", "a\nb\n"), 1, false);
  // Set to a nonzero value so that the reset at the end can be seen.
  ai().analysis.FileReadCount = 3;
  EXPECT_EQ(Step(), "a");
  EXPECT_EQ(Step(), "b");
  EXPECT_EQ(Step(), "");
  EXPECT_EQ(ai().analysis.FileToInput, 0);
  EXPECT_EQ(ai().analysis.FileToInputName, "");
  EXPECT_EQ(ai().analysis.FileReadCount, 0);
}

TEST_F(FileToInputTest, LongLinesAreCut) {
  Start(File("long.txt", std::string(300, 'w') + "\r\n"));
  EXPECT_EQ(Step(), std::string(220, 'w') + "...");
}

TEST_F(FileToInputTest, ABusyInputBoxQueuesTheLineAsOutsideInput) {
  Start(File("q.txt", "queued line\n"));
  Type("typed by the user");
  // Step is not used here because it would empty the box.
  ai().analysis.FileToInput += 1;
  ReadFileToInput(ai());
  EXPECT_EQ(InputBox(), "typed by the user");
  EXPECT_EQ(ai().shell.PutInText, "queued line");
  EXPECT_TRUE(ai().shell.PutInFromOutside);
  EXPECT_FALSE(ai().shell.PutInFromUser);
}

TEST_F(FileToInputTest, WithF1OneEachLineIsSaid) {
  Start(File("say.txt", "Hello there.\n"));
  ai().analysis.FileReadF1 = 1;
  // The line is spoken instead of being typed, so the box stays empty.
  EXPECT_EQ(Step(), "");
  EXPECT_EQ(ai().pipeline.LastSaidText, "Hello there.");
}

TEST_F(FileToInputTest, CheckwordsFiltersTheLineThroughTheWordStore) {
  SetLastCell(2006);
  PutWord(2005, "dog");
  PutWord(2006, "barks", 4);
  ai().engine.SwopVar = "checkwords";
  Start(File("cw.txt", "  The\tdog   BARKS loudly \n"));
  // Words missing from the store are dropped, and the others come out in the store's lower case,
  // each followed by a blank.
  EXPECT_EQ(Step(), "dog barks ");
  EXPECT_EQ(analysis::InputFiltreNew(" a\t\tb \r c  "), "a b c");
}

TEST_F(FileToInputTest, AMissingFileStopsTheReader) {
  Start("no such file.txt");
  Step();
  EXPECT_EQ(ai().analysis.FileToInput, 0);
  EXPECT_EQ(ai().shell.EventCount[37], 1);
  // Once, where a step with the file open counts twice.
  EXPECT_EQ(ai().shell.EventCount[36], 1);
  EXPECT_TRUE(Shown("FILE:       ReadFileToInput...file read FAIL... no such file.txt"));
}

// The whole way: the main tick feeds the lines in, the driver takes them as inputs from outside.
TEST_F(FileToInputTest, TheMainTickFeedsEveryLineInAsOutsideInput) {
  std::vector<std::string> marked;   // inputs seen inside the stage order with the outside mark
  Start(File("play.txt", "hello one\r\nexitai\r\nlast line\r\n"));
  // The limit of 60 ticks ends the loop even if the reader never reaches the end of the file.
  for (int tick = 0; tick < 60 && ai().analysis.FileToInput != 0; ++tick) {
    // Set again before each tick, to note which inputs carry the outside mark while the stages
    // run.
    WhileTheStagesRun([&] {
      if (ai().pipeline.InputFromOutside == 1) marked.push_back(ai().pipeline.InputSentence);
    });
    Tick();
  }
  EXPECT_EQ(ai().analysis.FileToInput, 0);
  const std::vector<std::string> lines{"hello one", "exitai", "last line"};
  EXPECT_EQ(Taken(), lines);
  EXPECT_EQ(marked.size(), 3u);
  EXPECT_EQ(ai().shell.Run, 1);   // "exitai" from a file does not end the Ai

  // Text the user types afterwards is the user's own again: "exitai" ends the Ai.
  marked.clear();
  WhileTheStagesRun([&] {
    if (ai().pipeline.InputFromOutside == 1) marked.push_back(ai().pipeline.InputSentence);
  });
  Type("exitai");
  Enter();
  // The outside mark has not stayed on from the file's last line.
  EXPECT_TRUE(marked.empty());
  EXPECT_EQ(ai().shell.Run, 0);
}

class FileLineTest : public FileToInputTest {
 protected:
  void SetUp() override {
    FileToInputTest::SetUp();
    // The weight that becomes the quality of a line given as a reply.
    ai().shell.RQWeights[17] = 6;
    ai().keywords.KeywordCellNumber = 1700;
  }
  void Keyword(const std::string& f7, int f1 = 0) {
    brain::BrainCell c;
    // Field 1 chooses between replying with the line and activating the cell it names, field 7 is
    // the next line number and field 8 the text for the end of the file.
    c.Translation1 = f1;
    c.Translation7 = f7;
    c.Translation8 = "no more lines";
    t.PutCell(1700, c);
  }
  std::string Next() {
    // The marker tells a reply set to empty from one that was not touched.
    ai().pipeline.ToPrint = "before";
    analysis::ReadFileLine(ai());
    return ai().pipeline.ToPrint;
  }
  std::string F7() { return t.Cell(1700).Translation7.str(); }
};

TEST_F(FileLineTest, GivesTheNextLineAndWrapsToTheFirst) {
  ai().analysis.FileToInputName = File("lines.txt", "first\r\nsecond\r\n");
  Keyword("1");
  EXPECT_EQ(Next(), "first");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
  // The place is written back as a number with a leading blank.
  EXPECT_EQ(F7(), " 2");
  EXPECT_EQ(Next(), "second");
  // The place is now 3 and the file has two lines, so field 8 answers and the place returns to 1.
  EXPECT_EQ(Next(), "no more lines");
  EXPECT_EQ(F7(), " 1");
  EXPECT_EQ(Next(), "first");

  Keyword("0");
  EXPECT_EQ(Next(), "");
  EXPECT_EQ(F7(), " 1");
}

TEST_F(FileLineTest, AMissingFileGivesAnEmptyReplyAndKeepsThePlace) {
  ai().analysis.FileToInputName = (t.home() / "missing.txt").string();
  Keyword("2");
  EXPECT_EQ(Next(), "");
  // The leading blank shows that the place was written again, with its number unchanged.
  EXPECT_EQ(F7(), " 2");
  EXPECT_TRUE(Shown("MSG:        Error, ReadFile"));
}

TEST_F(FileLineTest, WithF1OneTheLineNamesACellToActivate) {
  brain::BrainCell target;
  // This action puts "activated" into the reply, which proves that cell 5 really ran.
  target.CellAction = "words:activated";
  t.PutCell(5, target);
  ai().analysis.FileToInputName = File("cells.txt", "5\r\nnot a number\r\n1\r\n99999\r\n");
  Keyword("1", 1);
  EXPECT_EQ(Next(), "activated");
  EXPECT_EQ(ai().engine.ProcessCellNumber, 5);
  for (int k = 0; k < 3; ++k) {
    // Zeroed each time, so the 5 left by the first line cannot hide a cell number set by these.
    ai().engine.ProcessCellNumber = 0;
    EXPECT_EQ(Next(), "before") << k;   // nothing activated, no reply
    EXPECT_EQ(ai().engine.ProcessCellNumber, 0) << k;
  }
}

}  // namespace

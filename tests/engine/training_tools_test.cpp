// The keyword tools on training files: training on a named file, and adding a cell's code pair.
#include "engine/training_tools.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "engine/engine_fixture.h"

namespace {

using namespace engine;

// Reads the raw bytes in binary mode, so a comparison sees the exact "\r\n" line ends, which a
// list of lines would hide. A file that does not open gives an empty string.
std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TrainingToolsTest : public EngineTest {
 protected:
  // The base SetUp runs first, since what follows works on the start folder and the Ai it
  // prepares. The weights folder must exist before a test writes into it: std::ofstream, used by
  // one of them, does not create folders.
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(t.home() / "weights");
    ai().shell.UseMessageBoxes = 1;
    // With this limit a training that runs still moves NNGeneration on: the test with f3 of 1
    // finds it at 1 afterwards, which tells it apart from the -1 below.
    ai().shell.MaxNNGenerations = "0";
    ai().engine.NNGeneration = -1;   // stays -1 unless a training runs
  }
  std::filesystem::path File(int cell) { return t.home() / "weights" / (std::to_string(cell) + ".nnt"); }
  // Stores a cell with just these three fields set and the others at their defaults. f3 is 0
  // unless given, and then the pair goes to the file without a training.
  void PutPairCell(int n, std::string_view input, std::string_view f7, int f3 = 0) {
    brain::BrainCell c;
    c.InputCode = input;
    c.Translation7 = f7;
    c.Translation3 = f3;
    t.PutCell(n, c);
  }
  // Returns a reference and not a copy, so a test that counts new messages keeps the size() from
  // before the call.
  const std::vector<platform::MessageBoxRecord>& Messages() { return t.platform().headlessUi().MessageBoxes(); }
};

TEST_F(TrainingToolsTest, APairAlreadyThereIsNotAddedAndOtherLinesAreDropped) {
  // Two of the five lines have the full form of nine characters, a colon and nine characters. The
  // empty line, the third with only eight before its colon, and "x" are dropped. The pair of the
  // cell is the fourth line, so it stays once and in its place.
  ai_text::WriteLines(File(2005), {"000000001:000000001", "", "00000001:000000001", "000000011:000000011", "x"});
  PutPairCell(2005, "000000011", "000000011");
  NNTrainInputF7(ai(), 2005);
  EXPECT_EQ(FileText(File(2005)), "000000001:000000001\r\n000000011:000000011\r\n");
  EXPECT_EQ(ai().brain.NNTrainingFileName, "2005.nnt");
  EXPECT_EQ(ai().engine.NNGeneration, -1) << "f3 is 0: no training";
}

TEST_F(TrainingToolsTest, ANewPairGoesLastAndF3OfOneTrains) {
  ai_text::WriteLines(File(2005), {"000000001:000000001"});
  PutPairCell(2005, "000000111", "111000000", 1);
  NNTrainInputF7(ai(), 2005);
  EXPECT_EQ(*ai_text::ReadLines(File(2005)), (std::vector<std::string>{"000000001:000000001", "000000111:111000000"}));
  EXPECT_EQ(ai().engine.NNGeneration, 1);
  // Each line can score nine, one for each output character: two lines give 18. A training on the
  // file as it was before the call, with its one line, would have given 9.
  EXPECT_EQ(ai().engine.NNMaxScore, 18) << "trained on the file with the new pair";
  EXPECT_FALSE(std::filesystem::exists(t.home() / "weights/2005.nnt~"));
}

TEST_F(TrainingToolsTest, CodesOfOtherThanNineCharactersLeaveTheFileAlone) {
  // The empty line at the end is a marker: a rewrite of the file would drop it, as the first test
  // shows, so equal bytes mean that the file was not rewritten.
  const std::string before = "000000001:000000001\r\n\r\n";
  std::ofstream(File(2005), std::ios::binary) << before;
  // Each side is tried alone: first an input of eight characters with a good f7 of nine, then a
  // good input with an f7 of ten.
  for (const auto& [input, f7] : {std::pair{"00000011", "000000011"}, std::pair{"000000011", "0000000111"}}) {
    PutPairCell(2005, input, f7);
    NNTrainInputF7(ai(), 2005);
    EXPECT_EQ(FileText(File(2005)), before) << input << " " << f7;
    // The file name is set for the cell even when its pair is refused.
    EXPECT_EQ(ai().brain.NNTrainingFileName, "2005.nnt");
  }
}

TEST_F(TrainingToolsTest, ACellWithoutATrainingFileGetsOneWithThePair) {
  // No 2006.nnt is written beforehand, so the call has to create the file, and the pair is its
  // only line.
  PutPairCell(2006, "000000011", "000000011");
  NNTrainInputF7(ai(), 2006);
  EXPECT_EQ(FileText(File(2006)), "000000011:000000011\r\n");
}

TEST_F(TrainingToolsTest, NntrainTrainsOnTheNamedFile) {
  // Three lines of nine output characters each make the full score of 27 expected below.
  ai_text::WriteLines(t.home() / "weights/set.nnt", {"000000001:000000001", "000000010:000000010", "000000100:000000100"});
  ai().keywords.KeywordFileParam = "set.nnt";
  OpenTrainingData(ai());
  EXPECT_EQ(ai().brain.NNTrainingFileName, "set.nnt");
  EXPECT_EQ(ai().engine.NNMaxScore, 27);
  EXPECT_EQ(ai().engine.NNDoneFlag, 1);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TrainingToolsTest, NntrainWithAFileThatDoesNotOpenOnlyReports) {
  // The empty name is reported like a missing file; its message simply ends after the line break.
  for (const char* name : {"none.nnt", ""}) {
    ai().keywords.KeywordFileParam = name;
    // Message boxes pile up over the passes of the loop, so each pass counts from its own start.
    const std::size_t before = Messages().size();
    OpenTrainingData(ai());
    ASSERT_EQ(Messages().size(), before + 1) << name;
    EXPECT_EQ(Messages().back().text, std::string("Unable to open training data \r\n") + name);
    EXPECT_EQ(Messages().back().title, "Message");
    EXPECT_EQ(ai().engine.NNGeneration, -1) << "no training";
  }
}

// The named file is always looked for in the weights folder: an absolute name, one with ":" and
// one that climbs out of the folder train on nothing, even where such a file exists.
TEST_F(TrainingToolsTest, NntrainTakesItsFileFromTheWeightsFolderOnly) {
  const std::vector<std::string> pair{"000000001:000000001"};
  // These files hold a valid pair, so a refusal comes from the way the file is named and not from
  // bad content. Seen from the weights folder, "../data/outside.nnt" leads to this very file.
  ai_text::WriteLines(t.home() / "data/outside.nnt", pair);
  ai_text::WriteLines(t.home() / "c:outside.nnt", pair);
  const std::string absolute = (t.home() / "data/outside.nnt").string();
  // The literals are wrapped in std::string because a braced list in a range-for needs elements of
  // one type, and absolute is a std::string already.
  for (const std::string& name : {absolute, std::string("c:outside.nnt"), std::string("../data/outside.nnt")}) {
    ai().keywords.KeywordFileParam = name;
    const std::size_t before = Messages().size();
    OpenTrainingData(ai());
    ASSERT_EQ(Messages().size(), before + 1) << name;
    EXPECT_EQ(Messages().back().text, "Unable to open training data \r\n" + name);
    // NNGeneration is not reset between the passes, so a training in an earlier one would show
    // here too.
    EXPECT_EQ(ai().engine.NNGeneration, -1) << name << ": no training";
  }
  // A folder inside the weights folder is fine.
  std::filesystem::create_directories(t.home() / "weights/sets");
  ai_text::WriteLines(t.home() / "weights/sets/one.nnt", pair);
  ai().keywords.KeywordFileParam = "sets/one.nnt";
  OpenTrainingData(ai());
  EXPECT_EQ(ai().engine.NNMaxScore, 9);
}

TEST_F(TrainingToolsTest, NntrainOnTheDefaultFileGivesTheShownCellItsOwnCopy) {
  ai_text::WriteLines(t.home() / "weights/defalt.nnt", {"111000111:000111000"});
  // The number of the shown cell decides the name of the copy: 2004 gives 2004.nnt. The cell's
  // WeightsFile must then name that copy, not the default file.
  ai().brain.NNECellNumber = 2004;
  ai().keywords.KeywordFileParam = "defalt.nnt";
  OpenTrainingData(ai());
  EXPECT_EQ(FileText(File(2004)), "111000111:000111000\r\n");
  EXPECT_EQ(t.Cell(2004).WeightsFile.str(), "2004.nnt");
  EXPECT_EQ(ai().engine.NNMaxScore, 9);
}

}  // namespace

/*
 * Checks training files from the text of a line up to the cell editor's buttons.
 * ParseTrainingLines splits lines into input and output codes and lists format faults,
 * ReadTrainingFile does so for a file, and SetupNNE prepares the new-cell template and its default
 * file at start-up. The NNE functions move text between a file and the editor's boxes, working
 * through BrainDialog, NNExpandedFields and NNECellNumber in the shared brain registers. Tests of
 * those functions therefore call OpenEditor and set the registers first, then compare boxes and
 * files byte for byte.
 */
#include "brain/training_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "core/text_file.h"
#include "support/test_ai.h"

using namespace brain;

namespace {

// Binary mode keeps "\r\n" as two characters, so the tests can check line ends. A missing file
// reads as an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // the code under test opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A stand-in for the cell editor with the controls the training-file operations use.
platform::WindowId OpenEditor(TestAi& t) {
  auto& ui = t.platform().ui();
  const platform::WindowId w = ui.OpenWindow({"Brain", {0, 0, 600, 400}, false}, [](const platform::Event&) {});
  for (int id : {kEditorInputCode, kEditorWeightsPath, kEditorOutputCode, kEditorTrainingText, kEditorStatusBar})
    ui.AddControl(w, {id, platform::ControlKind::Edit});
  // Control and SetControl find the window through this register, so OpenEditor has to run before
  // either of them.
  t.ai().brain.BrainDialog = w;
  return w;
}

std::string Control(TestAi& t, int id) { return t.platform().ui().GetText(t.ai().brain.BrainDialog, id); }
void SetControl(TestAi& t, int id, const std::string& text) {
  t.platform().ui().SetText(t.ai().brain.BrainDialog, id, text);
}

// Looks in the status lines and the message boxes alike, so a test need not know which of the two
// carried the message.
bool Reported(TestAi& t, const std::string& text) {
  for (const auto& line : t.StatusLines())
    if (line.find(text) != std::string::npos) return true;
  for (const auto& box : t.platform().headlessUi().MessageBoxes())
    if (box.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(TrainingFile, FormatRules) {
  const std::string missing = "Incorrect training file format. Missing ':' on line";
  const std::string input = "Incorrect training file format. Stack size/Input string mismatch";
  const std::string output = "Incorrect training file format. Stack size/Output string mismatch";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::size_t pairs;
    std::vector<std::string> faults;
  };
  // 102 lines in all: 101 good pairs and a bad one. Reading ends after pair 100, so the bad line
  // adds no fault, and the cut flag checked below tells that lines were left over.
  std::vector<std::string> many(101, "111000111:000111000");
  many.push_back("bad line after the hundredth pair");
  const Case cases[] = {
      {"empty lines are skipped", {"", "111000111:000111000", "", "000000000:000000001"}, 2, {}},
      {"an input of eight characters is kept", {"111000111:000111000", "11100011:000111000"}, 2, {input}},
      {"an input of ten characters", {"1110001110:000000000"}, 1, {input}},
      {"an output of eight characters", {"111000111:00011100"}, 1, {output}},
      // The line number counts pairs: the empty line before does not advance it.
      {"a line without a colon", {"111000111:000111000", "", "111000111000111000"}, 2, {missing + " 2", input, output}},
      {"a nine-character line without a colon", {"111000111"}, 1, {missing + " 1", input}},
      {"a blank line is a pair", {" "}, 1, {missing + " 1", input, output}},
      {"at most 100 pairs", many, 100, {}},
      {"an empty file", {}, 0, {}},
  };
  for (const Case& c : cases) {
    const TrainingPairs result = ParseTrainingLines(c.lines);
    EXPECT_EQ(result.pairs.size(), c.pairs) << c.name;
    // The order of the faults counts as well: missing colon, then input, then output. Without a
    // colon the input is empty and so always has the wrong length, while the output is the whole
    // line: "111000111" has nine characters and gives no output fault, the eighteen of
    // "111000111000111000" do.
    EXPECT_EQ(result.faults, c.faults) << c.name;
  }
  EXPECT_TRUE(ParseTrainingLines(many).cut);
  const TrainingPairs split = ParseTrainingLines({"111000111:000:111", "abc"});
  ASSERT_EQ(split.pairs.size(), 2u);
  EXPECT_EQ(split.pairs[0].input, "111000111");
  EXPECT_EQ(split.pairs[0].output, "000:111") << "the first colon splits";
  EXPECT_EQ(split.pairs[1].input, "");
  EXPECT_EQ(split.pairs[1].output, "abc") << "without a colon the whole line is the output";
}

TEST(TrainingFile, ReadsCrLfFilesAndNamesThemUnderWeights) {
  TestAi t;
  // A file that cannot be read gives an empty result, unlike an empty list of lines, which parses
  // to no pairs and no faults.
  EXPECT_FALSE(ReadTrainingFile(t.home() / "weights/none.nnt"));
  WriteFile(t.home() / "weights/7.nnt", "111000111:000111000\r\n\r\n000000001:100000000\r\n");
  const auto pairs = ReadTrainingFile(TrainingFilePath(t.ai(), "7.nnt"));
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->pairs.size(), 2u);
  // Nine characters exactly: the "\r" of the line end must not stay on the output code, or its
  // length would be wrong.
  EXPECT_EQ(pairs->pairs[1].output, "100000000");
  EXPECT_EQ(TrainingFilePath(t.ai(), ""), t.home() / "weights/defalt.nnt");
  EXPECT_EQ(TrainingFilePath(t.ai(), "/elsewhere/x.nnt"), std::filesystem::path("/elsewhere/x.nnt"));
  // A path with a drive letter counts as full on every platform, though std::filesystem on a POSIX
  // system would call it relative.
  EXPECT_EQ(TrainingFilePath(t.ai(), "C:\\ai\\x.nnt"), std::filesystem::path("C:\\ai\\x.nnt"));
}

TEST(SetupNNE, ATemplateWithoutTrainingFileIsRepairedAndCopiedTo1502) {
  TestAi t;
  t.OpenStore();
  BrainCell tmpl;
  tmpl.Translation3 = 9;
  tmpl.Translation8 = "old text";
  tmpl.NodeToCell[0] = 55;
  tmpl.NodeToCell[1] = 66;
  tmpl.Emotion = "<f:3>";
  tmpl.InputCode = "101010101";
  t.PutCell(kNewCellTemplateCell, tmpl);   // empty training-file name
  OpenEditor(t);

  SetupNNE(t.ai());

  // The template names no training file, which is what makes SetupNNE create the default one and
  // reset the template's texts.
  EXPECT_EQ(FileText(t.home() / "weights/defalt.nnt"), "\r\n") << "one empty line; the weights folder is made";
  const BrainCell c = t.Cell(kNewCellTemplateCell);
  EXPECT_EQ(c.Translation6.str(), "defalt");
  EXPECT_EQ(c.WeightsFile.str(), "defalt.nnt");
  EXPECT_EQ(c.Translation3, 0);
  EXPECT_EQ(c.Translation8.str(), "");
  EXPECT_EQ(c.Emotion.str(), "");
  EXPECT_EQ(c.NodeToCell[0], 0);
  EXPECT_EQ(c.NodeToCell[1], 66) << "the other links stay";
  EXPECT_EQ(c.InputCode.str(), "101010101");
  EXPECT_EQ(t.ai().brain.NNTrainingFileName, "defalt.nnt");
  EXPECT_EQ(t.ai().brain.NNECellNumber, kNewCellTemplateCell);
  EXPECT_EQ(Control(t, kEditorStatusBar), "Creating new NNE defalt training and weights files...");
  EXPECT_EQ(t.ai().keywords.KeywordFileParam, (t.home() / "weights/defalt.nnw").string());

  // The word is the one field meant to differ. With it put back, both cells are encoded and
  // compared as bytes, which covers the fields not checked by name above, and shows that the copy
  // was taken after the repair.
  BrainCell copy = t.Cell(kFTPStatusCell);
  EXPECT_EQ(copy.Translation6.str(), "");
  copy.Translation6 = "defalt";
  CellBytes a, b;
  EncodeCell(copy, a);
  EncodeCell(c, b);
  EXPECT_EQ(a, b) << "cell 1502 is the template without its word";
}

TEST(SetupNNE, AnExistingTrainingFileIsKept) {
  TestAi t;
  t.OpenStore();
  WriteFile(t.home() / "weights/mine.nnt", "111000111:000111000\r\n");
  BrainCell tmpl;
  tmpl.WeightsFile = "mine.nnt";
  tmpl.Translation6 = "template";
  t.PutCell(kNewCellTemplateCell, tmpl);
  OpenEditor(t);

  SetupNNE(t.ai());
  EXPECT_EQ(Control(t, kEditorStatusBar), "Defalt NNE file exists");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "weights/defalt.nnt"));
  EXPECT_EQ(t.Cell(kNewCellTemplateCell).Translation6.str(), "template");
  EXPECT_EQ(t.Cell(kNewCellTemplateCell).WeightsFile.str(), "mine.nnt");
  // The register and the cell's field are separate: NNTrainingFileName was empty and gets the
  // default name, while the template goes on naming mine.nnt.
  EXPECT_EQ(t.ai().brain.NNTrainingFileName, "defalt.nnt") << "an empty name trains on the default file";
}

TEST(SetupNNE, AnUncreatableDefaultFileIsReportedAndStartUpGoesOn) {
  TestAi t;
  t.OpenStore();
  // A plain file of that name keeps the folder from being made, whatever rights the test runs
  // with.
  WriteFile(t.home() / "weights", "a file where the folder should be");
  BrainCell tmpl;
  tmpl.Translation8 = "kept";
  t.PutCell(kNewCellTemplateCell, tmpl);

  SetupNNE(t.ai());
  EXPECT_TRUE(Reported(t, "Unable to create defalt Training file: " + (t.home() / "weights/").string() +
                              "defalt.nnt, new weights folder created, restarting the Ai may solve this problem"));
  const BrainCell c = t.Cell(kNewCellTemplateCell);
  EXPECT_EQ(c.Translation8.str(), "kept") << "the template is not reset";
  // Only the empty file name is filled in here; the reset of the other fields depends on the
  // default file having been created.
  EXPECT_EQ(c.WeightsFile.str(), "defalt.nnt") << "an empty name becomes the default";
  // The copy to cell 1502 is made even after the failure, with the template's text as it stands.
  EXPECT_EQ(t.Cell(kFTPStatusCell).Translation8.str(), "kept");
}

TEST(NNELoadTrain, ShowsTheWholeFile) {
  TestAi t;
  OpenEditor(t);
  auto& buffer = t.ai().brain.NNExpandedFields;

  // The blanks at the end of the second line stand before a line end, so they belong to the text
  // and are shown.
  WriteFile(t.home() / "weights/5.nnt", "111000111:000111000\r\n000000000:111111111  \r\n");
  buffer.WeightsFile = "5.nnt";
  NNELoadTrain(t.ai());
  EXPECT_EQ(Control(t, kEditorTrainingText), "111000111:000111000\r\n000000000:111111111  \r\n")
      << "only blanks after the last line end would be trimmed";

  WriteFile(t.home() / "weights/long.nnt", std::string(300, '1') + "\r\nnext\r\n");
  buffer.WeightsFile = "long.nnt";
  NNELoadTrain(t.ai());
  EXPECT_EQ(Control(t, kEditorTrainingText), std::string(300, '1') + "\r\nnext\r\n") << "long lines stay whole";

  std::string big;
  for (int i = 0; i < 2000; ++i) big += "111000111:000111000\r\n";   // 42000 characters
  WriteFile(t.home() / "weights/big.nnt", big);
  buffer.WeightsFile = "big.nnt";
  NNELoadTrain(t.ai());
  EXPECT_EQ(Control(t, kEditorTrainingText), big) << "however long the file is";

  WriteFile(t.home() / "elsewhere/abs.nnt", "000000001:000000001\r\n");
  buffer.WeightsFile = (t.home() / "elsewhere/abs.nnt").string();
  NNELoadTrain(t.ai());
  EXPECT_EQ(Control(t, kEditorTrainingText), "000000001:000000001\r\n") << "a full path is used unchanged";

  // The box still holds the pair loaded in the step before, which is what shows that nothing was
  // written to it. The order of these two steps matters.
  buffer.WeightsFile = "";
  NNELoadTrain(t.ai());
  EXPECT_EQ(Control(t, kEditorTrainingText), "000000001:000000001\r\n") << "no name: the box is left alone";

  buffer.WeightsFile = "missing.nnt";
  NNELoadTrain(t.ai());
  EXPECT_EQ(Control(t, kEditorTrainingText), "") << "a missing file empties the box";
}

TEST(NNESaveTrain, WritesTheBoxUnderTheCellsNumber) {
  TestAi t;
  OpenEditor(t);
  // The save does not make this folder itself; the next test leaves it out to force the requester.
  std::filesystem::create_directories(t.home() / "weights");
  t.ai().brain.NNECellNumber = 2345;

  WriteFile(t.home() / "weights/2345.nnt", "111000111:000111000\r\n");
  t.ai().brain.NNExpandedFields.WeightsFile = "2345.nnt";
  NNELoadTrain(t.ai());
  NNESaveTrain(t.ai());
  EXPECT_EQ(FileText(t.home() / "weights/2345.nnt"), "111000111:000111000\r\n")
      << "saving what was loaded writes it back unchanged";
  EXPECT_EQ(t.ai().brain.NNExpandedFields.WeightsFile.str(), "2345.nnt");

  // Each text is saved over the same file, so the result also shows that nothing of the longer
  // text before it remains. A bare "\n" is accepted as a line end and written as "\r\n".
  const std::pair<std::string, std::string> saves[] = {
      {"", "\r\n"},                                                  // one empty line
      {"111000111:000111000", "111000111:000111000\r\n"},             // the last line gets its end
      {"111000111:000111000\n000000000:000000001\n", "111000111:000111000\r\n000000000:000000001\r\n"},
      {"111000111:000111000\r\n  \t", "111000111:000111000\r\n"},   // trailing blanks dropped
  };
  for (const auto& [box, file] : saves) {
    SetControl(t, kEditorTrainingText, box);
    NNESaveTrain(t.ai());
    EXPECT_EQ(FileText(t.home() / "weights/2345.nnt"), file) << box;
  }
  // A requester would mean that one of the direct writes had failed.
  EXPECT_TRUE(t.platform().headlessUi().Requesters().empty());
}

TEST(NNESaveTrain, OffersASaveRequesterWhenTheFileCannotBeWritten) {
  TestAi t;
  OpenEditor(t);
  t.ai().brain.NNECellNumber = 2345;   // no weights folder: weights/2345.nnt cannot be written
  const auto chosen = t.home() / "chosen.nnt";
  // One answer is scripted, for the first save; the second save below finds none and counts as
  // cancelled.
  t.platform().headlessUi().ScriptRequesterAnswer(chosen.string());
  SetControl(t, kEditorTrainingText, "");
  NNESaveTrain(t.ai());

  ASSERT_EQ(t.platform().headlessUi().Requesters().size(), 1u);
  const auto& asked = t.platform().headlessUi().Requesters()[0];
  EXPECT_EQ(asked.title, "Save Training Data");
  EXPECT_EQ(asked.filter, "NNE Training File (*.nnt)|*.nnt");
  EXPECT_EQ(asked.startFolder, t.home() / "weights");
  EXPECT_TRUE(asked.save);
  // This differs from a direct save, where an empty box gives a file of one empty line.
  EXPECT_EQ(FileText(chosen), "111000111:000111000\r\n") << "an empty text is saved as the default pair";
  // The weights file takes the chosen name with the ending .nnw and starts with a single 0 line.
  EXPECT_EQ(FileText(t.home() / "chosen.nnw"), "0\r\n");
  EXPECT_EQ(Control(t, kEditorWeightsPath), (t.home() / "chosen.nnw").string() + "        ");

  // A cancelled requester writes nothing.
  SetControl(t, kEditorWeightsPath, "");
  // The folder is still missing, so this save fails as the first did and asks again. The path box
  // was emptied beforehand, so finding it empty afterwards shows that the cancelled save left it
  // alone.
  NNESaveTrain(t.ai());
  EXPECT_EQ(t.platform().headlessUi().Requesters().size(), 2u);
  EXPECT_EQ(Control(t, kEditorWeightsPath), "");
}

TEST(NNEAddTrainingLine, AppendsTheEditorsCodes) {
  TestAi t;
  OpenEditor(t);
  NNEAddTrainingLine(t.ai());
  EXPECT_EQ(Control(t, kEditorTrainingText), "000000000:000000000\r\n") << "empty boxes count as zeros";

  SetControl(t, kEditorTrainingText, "111000111:000111000");   // last line without a line end
  SetControl(t, kEditorInputCode, "101");
  SetControl(t, kEditorOutputCode, "010010010");
  NNEAddTrainingLine(t.ai());
  // The new text goes straight after what the box holds, with a line end behind it but none put in
  // front. A code that is not empty is taken as typed: "101" is not filled up to nine digits.
  EXPECT_EQ(Control(t, kEditorTrainingText), "111000111:000111000101:010010010\r\n");
}

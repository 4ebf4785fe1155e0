/*
 * Drives the cell editor through a headless window system and checks what it leaves in its boxes,
 * in the store and in the training files. The fixture writes a small store, opens a main window
 * and builds the editor, so each test starts from the same three word cells. A test then shows a
 * cell, puts text into boxes, sends the notification a person's action would cause, and reads back
 * the boxes, the status bar or the stored record. The order matters: the store must be open and
 * the last cell known before the editor is built, because building it already shows that cell.
 * Training tests go further and compare the stored weights with the network's own, byte for byte.
 */
#include "shell/cell_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "brain/brain_file.h"
#include "brain/training_file.h"
#include "engine/cell_network.h"
#include "support/test_ai.h"

using namespace brain;
using namespace shell;
using platform::Event;
using platform::EventKind;

namespace {

// Binary mode keeps "\r\n" as two characters, so the expected texts must spell out both. A file
// that cannot be opened gives an empty string, not an error.
std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A store with three word cells after the reserved ones (last cell 2003), a main window whose
// timer 3 reaches the editor, and the editor built hidden.
class CellEditorTest : public ::testing::Test {
 protected:
  CellEditorTest() {
    t.OpenStore();
    ai().shell.AiName = "Tester";
    ai().shell.MaxNNGenerations = "60";
    BrainCell header;
    // Element 0 of cell 1 holds the number of the last cell. FindNNELastEntry below depends on it,
    // and adding a cell must raise it.
    header.NodeToCell[0] = 2003;
    // The stamp, the weight and the previous input code are set to values other than zero or empty
    // on purpose: a new cell that took over anything from cell 1 would show them in the ADD test.
    header.OwnNumberStamp = 77;
    header.CellWeights[5] = 1.5f;
    header.PreviousInputCode = "111111111";
    t.PutCell(1, header);
    const char* words[] = {"dog", "cat", "bird"};
    for (int i = 0; i < 3; ++i) {
      BrainCell c;
      c.Translation6 = words[i];
      c.Translation4 = 2 + i;
      c.Translation5 = i == 1 ? "Runfile" : "";
      c.Translation7 = std::string("seven ") + words[i];
      // The links form a ring: 2001 to 2002, 2002 to 2003, and for i = 2 the remainder (2 + 1) % 3
      // = 0 leads back to 2001.
      c.NodeToCell[1] = 2001 + (i + 1) % 3;
      c.NodeToNode[1] = 3;
      c.WeightsFile = "defalt.nnt";
      c.OwnNumberStamp = 2001 + i;
      c.CellWeights[0] = 0.25f;
      c.InputCode = "000000001";
      t.PutCell(2001 + i, c);
    }
    FindNNELastEntry(ai());
    Ai* self = &ai();
    // The editor's delayed work arrives as a timer event of the main window, not of the dialog.
    // Without this handler a picked tag would never be appended.
    ai().shell.AiWin = ui().OpenWindow({"main", {100, 100, 630, 240}}, [self](const Event& e) {
      if (e.kind == EventKind::Timer && e.control == kEditorTimer) CellEditorTimer(*self);
    });
    NNEDialogCreate(ai());
  }

  Ai& ai() { return t.ai(); }
  platform::HeadlessUi& ui() { return t.platform().headlessUi(); }
  platform::WindowId d() { return ai().brain.BrainDialog; }
  std::string Box(int id) { return ui().GetText(d(), id); }
  // Only sets the text. Tests that need the editor to react to a change or a pick send the
  // notification themselves through Send.
  void Type(int id, std::string_view text) { ui().SetText(d(), id, text); }
  void Send(int id, int code) { ui().SendEvent(Event{EventKind::Control, d(), id, code}); }
  void Click(int id) { Send(id, platform::kNotifyClick); }
  std::string StatusBar() { return Box(kEditorStatusBar); }
  // NNEShowCell gets no number of its own, so the cell wanted has to be set in NNECellNumber
  // first.
  void Show(int n) {
    ai().brain.NNECellNumber = n;
    NNEShowCell(ai());
  }

  TestAi t;
};

}  // namespace

TEST_F(CellEditorTest, BuiltHiddenWithItsListsShowingTheLastCell) {
  EXPECT_FALSE(ui().IsVisible(d()));
  EXPECT_EQ(ui().Window(d())->spec.title, "Tester - Brain");
  EXPECT_EQ(ui().GetItems(d(), kEditorTags).size(), 91u);
  EXPECT_EQ(ui().GetItems(d(), kEditorTags)[51], "<once>");
  const auto fields = ui().GetItems(d(), kEditorFindField);
  ASSERT_EQ(fields.size(), 16u);
  EXPECT_EQ(fields.front(), "cell word");
  EXPECT_EQ(fields.back(), "nodes");
  EXPECT_EQ(Box(kEditorFindField), "cell word");
  EXPECT_EQ(ui().GetItems(d(), kEditorCellAction), (std::vector<std::string>{"cell IN to cell OUT", "cell OUT to cell IN"}));
  // Numbers the editor shows carry a leading blank, and the expected texts must have it too.
  EXPECT_EQ(Box(kEditorCellNumber), " 2003");
  EXPECT_EQ(Box(kEditorCellWord), "bird");
  EXPECT_EQ(ui().Control(d(), 4)->spec.place, (platform::Rect{370, 25, 70, 20}));
  EXPECT_EQ(ui().Control(d(), 34)->spec.place, (platform::Rect{291, 225, 35, 21}));
  EXPECT_EQ(ui().Control(d(), 224)->spec.place, (platform::Rect{382, 525, 40, 20}));
}

TEST_F(CellEditorTest, ShowsEditsAndStoresACell) {
  Show(2001);
  // The form counts nodes from 1 and the arrays from 0: element 1, set by the fixture to cell 2002
  // and node 3, appears as node 2. Box 4 belongs to node 1, which the fixture leaves at 0.
  EXPECT_EQ(Box(8), " 2002") << "to-cell of node 2";
  EXPECT_EQ(Box(6), " 3") << "to-node of node 2";
  EXPECT_EQ(Box(4), " 0");
  EXPECT_EQ(Box(244), " 2");
  EXPECT_EQ(Box(kEditorCellWord), "dog");
  EXPECT_EQ(Box(kEditorPreviousInput), "");
  EXPECT_EQ(Box(201), "000000001");
  // The trailing blanks are part of the expected text. After the update below, the same name is
  // expected with one blank more.
  EXPECT_EQ(Box(203), "2001.nnt       ") << "a longer stored name shows the cell's own name";
  EXPECT_EQ(Box(kEditorMaxGenerations), "Max: 60");
  EXPECT_FALSE(ui().IsEnabled(d(), kEditorMaxGenerations));

  // The update also saves the training text of box 221 to weights/2001.nnt, so the folder has to
  // exist before the click.
  std::filesystem::create_directories(t.home() / "weights");
  Type(kEditorCellWord, "doggy");
  // Reads as 7: the blank in front is skipped and the letter behind the digits is ignored.
  Type(241, " 7x");
  Type(4, "2003");
  Type(221, "111000111:000111000\r\n");
  Click(kEditorUpdate);
  EXPECT_EQ(StatusBar(), "updating Brain cell data...");
  const BrainCell stored = t.Cell(2001);
  EXPECT_EQ(stored.Translation6.str(), "doggy");
  EXPECT_EQ(stored.Translation1, 7);
  EXPECT_EQ(stored.NodeToCell[0], 2003);
  EXPECT_EQ(stored.WeightsFile.str(), "2001.nnt");
  EXPECT_EQ(stored.OwnNumberStamp, 2001) << "fields the form does not edit are kept";
  EXPECT_EQ(stored.CellWeights[0], 0.25f);
  EXPECT_EQ(FileText(t.home() / "weights/2001.nnt"), "111000111:000111000\r\n");
  EXPECT_EQ(Box(203), "2001.nnt        ") << "its own name now";
}

TEST_F(CellEditorTest, UpAndDownStoreOnlyIntoTheCellTheFormCameFrom) {
  // UP on the last cell only says so.
  Show(2003);
  // This edit must not reach the store: with no cell above 2003 to go to, UP leaves the record
  // alone.
  Type(kEditorCellWord, "changed");
  Click(kEditorUp);
  EXPECT_EQ(StatusBar(), "moving up...");
  EXPECT_EQ(t.Cell(2003).Translation6.str(), "bird");
  EXPECT_EQ(Box(kEditorCellNumber), " 2003");

  // UP stores the form and shows the next cell.
  Show(2001);
  Type(kEditorCellWord, "hound");
  Click(kEditorUp);
  EXPECT_EQ(t.Cell(2001).Translation6.str(), "hound");
  EXPECT_EQ(Box(kEditorCellWord), "cat");
  EXPECT_EQ(Box(kEditorCellNumber), " 2002");

  // Another number typed into the cell-number box: the form still goes into the cell it came
  // from, and the editor moves on from the typed number.
  Show(2001);
  Type(kEditorCellWord, "wolf");
  Type(kEditorCellNumber, "2002");
  Click(kEditorUp);
  EXPECT_EQ(t.Cell(2001).Translation6.str(), "wolf");
  EXPECT_EQ(t.Cell(2002).Translation6.str(), "cat") << "the typed cell is not overwritten";
  // UP counts from the typed 2002, giving 2003, although the form was stored into 2001. The editor
  // therefore has to keep the form's origin apart from the number box.
  EXPECT_EQ(Box(kEditorCellNumber), " 2003");

  // DOWN on cell 2 stores the form and shows cell 2 again.
  Show(2);
  Type(kEditorCellWord, "two");
  Click(kEditorDown);
  EXPECT_EQ(StatusBar(), "moving down...");
  EXPECT_EQ(t.Cell(2).Translation6.str(), "two");
  // Cell 2 is the lower end for DOWN, while GOTO also accepts cell 1.
  EXPECT_EQ(Box(kEditorCellNumber), " 2");
  EXPECT_EQ(Box(kEditorCellWord), "two");

  Show(2003);
  Click(kEditorDown);
  EXPECT_EQ(Box(kEditorCellWord), "cat");
}

TEST_F(CellEditorTest, GotoGoesToTheLastCellForNumbersOutOfRange) {
  const std::pair<const char*, const char*> cases[] = {
      {"", " 2003"}, {"abc", " 2003"}, {"9000", " 2003"}, {"-5", " 2003"}, {" 2002", " 2002"}, {"1", " 1"},
  };
  for (const auto& [typed, shown] : cases) {
    // Going back to 2001 before each case makes sure that the number seen afterwards comes from
    // this GOTO and not from the one before.
    Show(2001);
    Type(kEditorGotoNumber, typed);
    Click(kEditorGoto);
    EXPECT_EQ(Box(kEditorCellNumber), shown) << typed;
  }
  Show(2001);
  Type(kEditorCellWord, "moved");
  Type(kEditorGotoNumber, "2002");
  Click(kEditorGoto);
  EXPECT_EQ(t.Cell(2001).Translation6.str(), "moved") << "the form is stored before moving";
}

TEST_F(CellEditorTest, ATypedNumberAboveTheLastCellIsRefused) {
  Show(2001);
  Type(kEditorCellNumber, "5000");
  Click(kEditorUpdate);
  EXPECT_EQ(StatusBar(), "Error..cell number higher than BD last entry...cell: 5000 call from: NNEUpdateCell");
  EXPECT_EQ(ai().brain.BDLastEntry, 2003);
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2003) << "the header is not raised";
  // Cells are numbered from 1, so a store ending at cell 2003 is exactly 2003 records long.
  // Writing cell 5000 would have stretched the file.
  EXPECT_EQ(std::filesystem::file_size(t.home() / "data/BrainDatabase.dat"), 2003u * kCellSize);

  Type(kEditorCellNumber, "5000");
  Click(kEditorTrain);
  EXPECT_EQ(Box(kEditorTrain), "TRAIN");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "weights/5000.nnt"));
}

TEST_F(CellEditorTest, AddMakesAClearedCellWithItsTrainingFileAndRaisesTheLastCell) {
  std::filesystem::create_directories(t.home() / "weights");
  // The new cell's training file starts as a copy of this one, which is why the same line is
  // expected in 2004.nnt.
  std::ofstream(t.home() / "weights/defalt.nnt", std::ios::binary) << "000000001:000000010\r\n";
  Show(2002);
  Type(kEditorNewWord, "lion");
  Type(kEditorCellWord, "not this");
  Click(kEditorAdd);
  EXPECT_EQ(StatusBar(), "adding word to Brain");
  // The last cell number is kept twice, in memory and in cell 1 of the store. Both must go from
  // 2003 to 2004 together, or the new cell would count as out of range after one of them is read
  // again.
  EXPECT_EQ(ai().brain.BDLastEntry, 2004);
  EXPECT_EQ(t.Cell(1).NodeToCell[0], 2004);
  const BrainCell made = t.Cell(2004);
  EXPECT_EQ(made.Translation6.str(), "lion") << "the word comes from the ADD box";
  EXPECT_EQ(made.Translation5.str(), "Runfile") << "the form's fields";
  EXPECT_EQ(made.Emotion.str(), "<f:1>");
  EXPECT_EQ(made.WeightsFile.str(), "2004.nnt");
  EXPECT_EQ(made.OwnNumberStamp, 0) << "nothing copied from cell 1";
  EXPECT_EQ(made.CellWeights[5], 0.0f);
  EXPECT_EQ(made.PreviousInputCode.str(), "");
  EXPECT_EQ(FileText(t.home() / "weights/2004.nnt"), "000000001:000000010\r\n");
  EXPECT_EQ(Box(kEditorCellNumber), " 2004");

  // Stepping away stores the form into the new cell, which is a cell like any other.
  Type(kEditorCellWord, "lioness");
  Click(kEditorDown);
  EXPECT_EQ(t.Cell(2004).Translation6.str(), "lioness");
}

// Each field has its own rule. A keyword must match whole but in any case, a cell word also in
// case, and a file by a part of its text in the same case. Numbers compare by value, so " 2" finds
// 2. A 0 matches a mode but not a link, since unused links hold 0, and an empty file text or an
// unknown field matches nothing.
TEST_F(CellEditorTest, FindMatchesByField) {
  BrainCell c;
  c.Translation5 = "RunFile";
  c.Translation6 = "Dog";
  c.Translation9 = "c:/music/song.mp3";
  c.Translation3 = 2;
  // Elements 4 and 8 are used, not the first, so a match shows that the search looks through the
  // links beyond the first one.
  c.NodeToCell[4] = 2050;
  c.NodeToNode[8] = 7;
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"keyword", "runfile", true},  {"keyword", "run", false},      {"cell word", "Dog", true},
      {"cell word", "dog", false},   {"file", "music", true},       {"file", "Music", false},
      {"file", "", false},           {"order", " 2", true},         {"order", "3", false},
      {"mode", "0", true},           {"node to cell", "2050", true}, {"node to cell", "0", false},
      {"nodes", "7", true},          {"nodes", "0", false},         {"colour", "Dog", false},
  };
  for (const auto& [field, text, matches] : cases)
    EXPECT_EQ(FieldMatches(c, field, text), matches) << field << " / " << text;
}

TEST_F(CellEditorTest, FindWalksOnAndStartsAgainAfterTheEnd) {
  Show(2003);
  Type(kEditorFindField, "keyword");
  Type(kEditorNewWord, "RUNFILE");
  Type(kEditorCellWord, "stored");
  Click(kEditorFind);
  EXPECT_EQ(StatusBar(), "RUNFILE, found");
  EXPECT_EQ(Box(kEditorCellNumber), " 2002");
  // The search position is separate from the cell on show: the form stood at 2003, yet 2002 was
  // found. The next FIND goes on behind 2002, meets no other match and falls back to 2.
  EXPECT_EQ(ai().shell.FieldSearchLast, 2002);
  EXPECT_EQ(t.Cell(2003).Translation6.str(), "stored") << "the form went into its cell first";

  Click(kEditorFind);
  EXPECT_EQ(StatusBar(), "passed end of file");
  EXPECT_EQ(ai().shell.FieldSearchLast, 2);

  // The next search starts at cell 3: cell 2 is passed over.
  BrainCell two;
  // The text differs from the typed RUNFILE only in case, so this cell would be found if the
  // search began at 2.
  two.Translation5 = "runfile";
  t.PutCell(2, two);
  Click(kEditorFind);
  EXPECT_EQ(Box(kEditorCellNumber), " 2002");
}

TEST_F(CellEditorTest, APickedTagIsAppendedThroughTimer3) {
  Show(2001);
  Type(kEditorTags, "<log>");
  // Opening the list saves the field's present text, because the pick that follows replaces it.
  Send(kEditorTags, platform::kNotifyDropDown);
  EXPECT_EQ(ai().shell.CellEditorText, "<log>");
  Type(kEditorTags, "<once>");   // the list puts the picked item into its text
  Send(kEditorTags, platform::kNotifySelect);
  EXPECT_EQ(ai().shell.CellEditorMode, 1);
  EXPECT_TRUE(t.platform().loop().TimerRunning(ai().shell.AiWin, kEditorTimer));
  // The timer joins the saved "<log>" and the picked "<once>", then resets the mode and stops
  // itself, so one pick is appended once.
  t.Advance(50);
  EXPECT_EQ(Box(kEditorTags), "<log><once>");
  EXPECT_EQ(ai().shell.CellEditorMode, 0);
  EXPECT_FALSE(t.platform().loop().TimerRunning(ai().shell.AiWin, kEditorTimer));

  // A pick into an empty field simply takes the item.
  Type(kEditorField11, "");
  Send(kEditorField11, platform::kNotifyDropDown);
  Type(kEditorField11, "rq:");
  Send(kEditorField11, platform::kNotifySelect);
  EXPECT_EQ(ai().shell.CellEditorMode, 0);
  EXPECT_EQ(Box(kEditorField11), "rq:");
}

TEST_F(CellEditorTest, TrainWritesTheDefaultPairIntoAMissingTrainingFile) {
  Show(2001);   // no weights folder yet: the box cannot be saved there and the requester is cancelled
  Type(221, "");
  Click(kEditorTrain);
  // The file exists although the test made no folder, so training has to create the weights folder
  // as well.
  EXPECT_EQ(FileText(t.home() / "weights/2001.nnt"), "111000111:000111000\r\n");
  EXPECT_EQ(Box(kEditorTrain), "TRAIN");
  EXPECT_EQ(Box(221), "111000111:000111000\r\n");
  EXPECT_EQ(t.Cell(2001).WeightsFile.str(), "2001.nnt");
  EXPECT_EQ(ai().brain.NNTrainingFileName, "2001.nnt");

  // While a run goes on the button reads STOP: a press stops it.
  Type(kEditorTrain, "STOP");
  ai().engine.NNStopFlag = 0;
  // The press is judged by the button's text, so writing STOP into it is enough to test the stop
  // without a run.
  Click(kEditorTrain);
  EXPECT_EQ(Box(kEditorTrain), "TRAIN");
  EXPECT_EQ(ai().engine.NNStopFlag, 1);
}

TEST_F(CellEditorTest, TrainLearnsTheTrainingTextAndStoresTheWeightsBitExact) {
  std::filesystem::create_directories(t.home() / "weights");
  ai().shell.MaxNNGenerations = "2000";
  Show(2002);
  Type(221, "100000000:000000001\r\n000000001:100000000\r\n");
  Click(kEditorTrain);
  EXPECT_EQ(Box(kEditorTrain), "TRAIN");
  // Two training lines with nine output digits each give 18 digits to get right.
  EXPECT_EQ(Box(225), "Score: 18 / 18   (100.% )     ");
  EXPECT_EQ(ai().engine.NNDoneFlag, 1);

  // The record holds the working network's weights, the four bytes of each unchanged.
  const BrainCell stored = t.Cell(2002);
  const auto& net = ai().engine.NNWorking;
  int element = 0;
  for (int layer = 2; layer <= 3; ++layer)
    for (int n = 1; n <= 9; ++n)
      for (int i = 1; i <= 9; ++i) {
        // The record lists layer 2 first and then layer 3, 9 x 9 weights each, in elements 1 to
        // 162; layer 3 begins at element 82. Comparing bytes is stricter than comparing floats,
        // which would take 0.0 and -0.0 as equal.
        ++element;
        EXPECT_EQ(std::memcmp(&stored.CellWeights[std::size_t(element)], &net.weight[std::size_t(layer)][std::size_t(n)][std::size_t(i)], 4), 0)
            << "element " << element;
      }
  EXPECT_EQ(stored.CellWeights[0], 0.25f) << "element 0 is not the network's";

  // Loaded back from the record, the network gives each line's output code.
  ai().brain.NNExpandedFields = stored;
  // Loads from NNExpandedFields, so the stored record has to be put there first.
  engine::LoadNNWeights(ai());
  for (const std::string line : {"100000000:000000001", "000000001:100000000"}) {
    // Network inputs count from 1 and characters from 0, hence n - 1.
    for (int n = 1; n <= 9; ++n) ai().engine.NNWorking.input[std::size_t(n)] = line[std::size_t(n - 1)] - '0';
    engine::NNForwardPass(ai());
    std::string out;
    for (int n = 1; n <= 9; ++n) out += char('0' + ai().engine.NNWorking.output[3][std::size_t(n)]);
    // Position 10 is behind the nine input digits and the colon, where the wanted output begins.
    EXPECT_EQ(out, line.substr(10));
  }
}

TEST_F(CellEditorTest, StopDuringARunEndsItAndStoresTheBestWeightsWhole) {
  std::filesystem::create_directories(t.home() / "weights");
  ai().shell.MaxNNGenerations = "5000";
  Show(2002);
  // One input with two wanted outputs: the run could only end at its limit.
  Type(221, "100000000:100000000\r\n100000000:000000000\r\n");
  int polls = 0;
  // The function posts itself again until its fourth call, so it runs only while the training run
  // keeps serving the event loop. It refers to local variables, which stay alive because the outer
  // click returns only after the run has ended.
  std::function<void()> poll = [&] {
    if (++polls == 4) {
      EXPECT_EQ(Box(kEditorTrain), "STOP");
      Click(kEditorTrain);   // the person presses STOP while the run goes on
    } else {
      ai().platform.loop().Post(poll);
    }
  };
  ai().platform.loop().Post(poll);
  Click(kEditorTrain);
  // The stop came in the fourth poll and the run ended in generation 4, so the loop is served once
  // per generation and a stop takes effect without delay.
  EXPECT_EQ(ai().engine.NNGeneration, 4);
  EXPECT_EQ(Box(kEditorTrain), "TRAIN");
  const BrainCell stored = t.Cell(2002);
  EXPECT_EQ(std::memcmp(&stored.CellWeights[1], &ai().engine.NNPopulation[1][2][1][1], 4), 0);
  // Elements 1 and 162 are the two ends of the weight block: 81 for layer 2, then 8 x 9 + 9 = 81
  // more up to layer 3, node 9, input 9.
  EXPECT_EQ(std::memcmp(&stored.CellWeights[162], &ai().engine.NNPopulation[1][3][9][9], 4), 0);
}

TEST_F(CellEditorTest, APasswordFieldShowsStarsAndKeepsThePassword) {
  BrainCell account;
  account.Translation7 = "hunter2";
  account.Translation8 = "user";
  t.PutCell(927, account);
  Show(927);
  EXPECT_EQ(Box(kEditorField7), "*******");
  // Another field is changed so that the update has something to store while field 7 still shows
  // stars. Storing the box as it stands would replace the password with "*******".
  Type(241, "1");
  Click(kEditorUpdate);
  EXPECT_EQ(t.Cell(927).Translation7.str(), "hunter2") << "the stars stand for the password";
  EXPECT_EQ(t.Cell(927).Translation1, 1);
  Type(kEditorField7, "newpass");
  Click(kEditorUpdate);
  EXPECT_EQ(t.Cell(927).Translation7.str(), "newpass");
  EXPECT_EQ(Box(kEditorField7), "*******");

  Show(2001);
  EXPECT_EQ(Box(kEditorField7), "seven dog") << "other cells show field 7 as it is";
}

TEST_F(CellEditorTest, HoveringOverALinkShowsTheLinkedWord) {
  Show(2001);   // node 2 links to cell 2002
  // The point lies in the link column, whose first box spans x 370 to 440 and y 25 to 45; y 55
  // falls on the row of node 2.
  ui().SendEvent(Event{EventKind::Mouse, d(), 0, platform::kMouseMove, 400, 55});
  EXPECT_EQ(StatusBar(), "cell: 2002, word: cat");
  // Emptied first, so that any text written by the next two moves would be noticed.
  Type(kEditorStatusBar, "");
  ui().SendEvent(Event{EventKind::Mouse, d(), 0, platform::kMouseMove, 400, 30});   // node 1 links to 0
  ui().SendEvent(Event{EventKind::Mouse, d(), 0, platform::kMouseMove, 500, 55});   // outside the column
  EXPECT_EQ(StatusBar(), "");
}

TEST_F(CellEditorTest, HelpTextsAndEventsDuringAnActivation) {
  Send(244, platform::kNotifyChange);
  EXPECT_EQ(StatusBar().substr(0, 13), "type, 2=Noun,");
  ui().SendEvent(Event{EventKind::Mouse, d(), 268, platform::kLeftDown});
  EXPECT_EQ(StatusBar(), "field 8, to output if order=3, used by many routines for output");

  ai().engine.NNEBusy = 1;
  // The busy flag must block the button completely: "bird", the cell shown since the editor was
  // built, has to stay in the form.
  Click(kEditorClear);
  EXPECT_EQ(Box(kEditorCellWord), "bird") << "dropped while a cell activation runs";
  ai().engine.NNEBusy = 0;
  Click(kEditorClear);
  EXPECT_EQ(Box(kEditorCellWord), "");
  // A cleared number box holds a plain "0", without the leading blank of a number shown from a
  // cell.
  EXPECT_EQ(Box(2), "0");
  EXPECT_EQ(Box(203), std::string(19, ' '));
  EXPECT_EQ(StatusBar(), "clearing cell data...");
}

TEST_F(CellEditorTest, KeywordListsComeFromTheirFiles) {
  std::ofstream(t.home() / "data/field5keywords.txt", std::ios::binary) << "runfile\r\nsetrqweights\r\n";
  // The file is written after the fixture has built the editor, so the lists must be loaded again
  // to show it. The line ends are not part of the items.
  LoadFieldKeywordLists(ai());
  EXPECT_EQ(ui().GetItems(d(), kEditorKeyword), (std::vector<std::string>{"runfile", "setrqweights"}));
  EXPECT_TRUE(ui().GetItems(d(), kEditorField11).empty()) << "a missing file leaves its list empty";
}

TEST_F(CellEditorTest, ClosingOnlyHides) {
  EXPECT_EQ(ai().shell.BrainDialogShown, 1);
  ShowBrainDialog(ai(), true);
  // The window has to survive a close, since the editor is built once and its id in BrainDialog
  // goes on being used.
  ui().SendEvent(Event{EventKind::Close, d()});
  EXPECT_FALSE(ui().IsVisible(d()));
  EXPECT_TRUE(ui().WindowExists(d()));
  EXPECT_EQ(ai().shell.BrainDialogShown, 0);
}

namespace {

// "B" beside field 9 opens the file requester in the start folder, where the Ai's files are, and
// the file picked goes into field 9.
TEST_F(CellEditorTest, FilePickerStartsInTheStartFolder) {
  const std::string picked = (t.home() / "text" / "notes.txt").string();
  // The answer must be ready before the click, which opens the requester and takes it. The picked
  // file is never created: only its path is passed on as text.
  ui().ScriptRequesterAnswer(picked);
  Click(kEditorFilePick);
  ASSERT_EQ(ui().Requesters().size(), 1u);
  // Both paths are brought to one form before comparing, so different spellings of the same folder
  // count as equal.
  EXPECT_EQ(std::filesystem::weakly_canonical(ui().Requesters()[0].startFolder),
            std::filesystem::weakly_canonical(t.home()));
  EXPECT_FALSE(ui().Requesters()[0].save);
  EXPECT_EQ(Box(kEditorFile), picked);
}

}  // namespace

/*
 * Checks the 28 reply quality weights in the forms they take: numbers in memory, a text of "rq:"
 * and one digit per weight, records in the settings file, and sliders. Weight n sits in
 * RQWeights[10 + n], in record 100 + n and on slider 100 + n. ParseRQWeights turns a text into
 * numbers and ApplyRQWeights puts them in use. RQDefaults takes its text from field 11 of cell
 * 822, so a test opens the store and fills that cell before calling it.
 */
#include "shell/rq_weights.h"

#include <gtest/gtest.h>

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "shell/settings_file.h"
#include "support/test_ai.h"

using namespace shell;

namespace {

// Takes n from 1 to 28 and opens the file anew at each call, so it sees what was really stored.
// The file must exist by then.
int StoredWeight(TestAi& t, int n) {
  return SettingsFile::OpenForReading(SettingsFilePath(t.ai()))->Read(100 + n).Value;
}

void PutF11(TestAi& t, int cell, const std::string& text) {
  brain::BrainCell c;
  c.Translation11 = text;
  t.PutCell(cell, c);
}

}  // namespace

// The text runs from index 11 to index 38. A weight is written as a plain number, so 12 takes two
// characters and the text grows from 31 to 32.
TEST(RQWeightText, BuiltFromTheWeights) {
  TestAi t;
  EXPECT_EQ(RQWeightText(t.ai()), "rq:" + std::string(28, '0'));
  t.ai().shell.RQWeights[11] = 4;
  t.ai().shell.RQWeights[38] = 12;   // only a hand-edited file holds such a weight
  EXPECT_EQ(RQWeightText(t.ai()), "rq:4" + std::string(26, '0') + "12");
}

TEST(RQWeightText, ParsedDigitByDigit) {
  EXPECT_EQ(ParseRQWeights("rq:4321423241000322420003332"), std::nullopt) << "28 characters";
  const auto defaults = ParseRQWeights(kRQDefaultsText);
  ASSERT_TRUE(defaults);
  // The parsed array starts at 0, so weight n is at n - 1 here but at 10 + n in RQWeights. A
  // character that is no digit, like the "a" below, counts as 0.
  EXPECT_EQ((*defaults)[0], 4);
  EXPECT_EQ((*defaults)[25], 2);
  EXPECT_EQ((*defaults)[26], 4);
  EXPECT_EQ((*defaults)[27], 0);
  const auto lettered = ParseRQWeights("xx:a999999999999999999999999999");
  ASSERT_TRUE(lettered) << "the first three characters are not tested";
  EXPECT_EQ((*lettered)[0], 0);
  EXPECT_EQ((*lettered)[1], 9);
}

TEST(SetRQWeights, RefusesAShortTextAndKeepsTheWeights) {
  TestAi t;
  t.OpenStore();
  PutF11(t, 822, "rq:4321423241000322420003332");
  t.ai().shell.RQWeights[11] = 7;
  RQDefaults(t.ai());
  EXPECT_EQ(t.StatusLines().back(), "RQW:        RQ number in F11 should have x numbers aborting! Cell: 822");
  EXPECT_EQ(t.ai().shell.RQWeights[11], 7);
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath(t.ai())));
}

TEST(SetRQWeights, DefaultTextSetsTheWeightsAndTheFile) {
  TestAi t;
  t.OpenStore();
  PutF11(t, 822, std::string(kRQDefaultsText));
  RQDefaults(t.ai());
  EXPECT_EQ(RQWeightText(t.ai()), kRQDefaultsText);
  EXPECT_EQ(t.ai().shell.ScroleWords, "RQW:        Reply Quality weights set... ") << "left for the caller to show";
  for (int n : {1, 10, 26, 27, 28})
    EXPECT_EQ(StoredWeight(t, n), t.ai().shell.RQWeights[std::size_t(10 + n)]) << n;
}

TEST(RandomRQ, DrawsWeightsFromZeroToNineAndStoresThem) {
  TestAi a(7), b(7);
  RandomRQ(a.ai());
  RandomRQ(b.ai());
  EXPECT_EQ(RQWeightText(a.ai()), RQWeightText(b.ai())) << "the draw comes from the seeded generator";
  bool varied = false;
  for (int n = 1; n <= 28; ++n) {
    const int w = a.ai().shell.RQWeights[std::size_t(10 + n)];
    EXPECT_LE(w, 9);
    EXPECT_EQ(StoredWeight(a, n), w);
    // Becomes true once a weight differs from the first, so a draw that repeats one number 28
    // times fails.
    varied = varied || w != a.ai().shell.RQWeights[11];
  }
  EXPECT_TRUE(varied);
}

TEST(ShowRQWeights, SlidersAndDigitRow) {
  TestAi t;
  auto& ui = t.platform().ui();
  const auto d = ui.OpenWindow({"Settings"}, nullptr);
  for (int id = 101; id <= 128; ++id) ui.AddControl(d, {id, platform::ControlKind::Slider});
  ui.AddControl(d, {83, platform::ControlKind::StaticText});
  t.ai().shell.SettingsDialog = d;
  ApplyRQWeights(t.ai(), *ParseRQWeights(kRQDefaultsText));
  ShowRQWeights(t.ai());
  EXPECT_EQ(ui.GetValue(d, 101), 5) << "thumb at 9 - weight";
  EXPECT_EQ(ui.GetValue(d, 128), 9);
  EXPECT_EQ(ui.GetText(d, 83).substr(0, 16), " 4   3   2   1  ");
  // A weight takes four characters, a blank, the digit and two blanks, except the last, which has
  // no blanks after it: 27 * 4 + 2 = 110.
  EXPECT_EQ(ui.GetText(d, 83).size(), 27u * 4 + 2);
}

TEST(SaveRQToTF, KeywordCallersGetTheTextOnly) {
  TestAi t;
  ApplyRQWeights(t.ai(), *ParseRQWeights(kRQDefaultsText));
  EXPECT_EQ(SaveRQToTF(t.ai(), "keywords"), kRQDefaultsText);
  EXPECT_EQ(SaveRQToTF(t.ai(), "keywords...functionrq"), kRQDefaultsText);
  EXPECT_TRUE(t.ai().brain.StagingFields[2].empty());
}

TEST(SaveRQToTF, SaveToBrainAddsACellOnceThenSaysWhereItIs) {
  TestAi t;
  t.OpenStore();
  // Sets BDLastEntry from the store; the new cell goes right after it.
  brain::FindNNELastEntry(t.ai());
  ApplyRQWeights(t.ai(), *ParseRQWeights(kRQDefaultsText));
  const int before = t.ai().brain.BDLastEntry;
  SaveRQToTF(t.ai(), "settings");
  const int cell = t.ai().brain.BDLastEntry;
  ASSERT_EQ(cell, before + 1);
  const brain::BrainCell made = t.Cell(cell);
  EXPECT_EQ(made.Translation6.str(), kRQDefaultsText);
  EXPECT_EQ(made.Translation11.str(), kRQDefaultsText);
  EXPECT_EQ(made.Translation5.str(), "setrqweights");

  SaveRQToTF(t.ai(), "settings");
  EXPECT_EQ(t.ai().brain.BDLastEntry, cell) << "nothing added";
  EXPECT_EQ(t.StatusLines().back(), std::string("MSG:        Message...SaveRQToTF, ") + std::string(kRQDefaultsText) +
                                        " is already in the BD cell: " + std::to_string(cell));
}

TEST(RQDefaults, ANewStoreGivesWeightsThatSwitchTheReplyMethodsOn) {
  TestAi t;
  t.OpenStore();
  // Fills the reserved cells of the new store, among them the cell 822 that RQDefaults reads next.
  brain::SetDefaultCells(t.ai(), "startup");
  RQDefaults(t.ai());
  EXPECT_EQ(RQWeightText(t.ai()), kRQDefaultsText);
  EXPECT_EQ(t.ai().shell.ScroleWords, "RQW:        Reply Quality weights set... ");
}

// The genetic training: breeding order and crossover positions, scoring, ranking, the stop rules,
// the training file as the trainer reads it and the switch of a cell to its own file.
#include "engine/genetic_training.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/text.h"
#include "core/text_file.h"
#include "engine/cell_network.h"
#include "engine/engine_fixture.h"
#include "engine/network_window.h"
#include "shell/cell_editor.h"

namespace {

using namespace engine;

// Tests the genetic trainer in pieces and as a whole run. The pieces are the rank key, breeding
// and scoring, checked on populations with known weights. Whole runs write a training file into
// the weights folder and go through the button wrapper, which reads the pairs, breeds and scores
// generation by generation and leaves the result in NNWorking. The tests then read the engine's
// scores and flags, the message boxes, the stored cell or the editor's controls. Random draws come
// from the Ai's generator, so tests that need repeatable weights seed it first.
class TrainingTest : public EngineTest {
 protected:
  // The base class opens the store and must run first. Message boxes are switched on because the
  // tests read the trainer's reports from their records, and many tests replace the limit of 60
  // with their own.
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(t.home() / "weights");
    ai().shell.MaxNNGenerations = "60";
    ai().shell.UseMessageBoxes = 1;
  }
  // A failed ASSERT leaves just this helper, not the calling test, which would go on without its
  // file.
  void TrainingFile(const std::string& name, const std::vector<std::string>& lines) {
    ASSERT_TRUE(ai_text::WriteLines(t.home() / "weights" / name, lines));
  }
  // The name is set anew on every call because a run can change it, as the switch to a cell's own
  // file does.
  void Train(const std::string& name) {
    ai().brain.NNTrainingFileName = name;
    TrainNNButton(ai());
  }
  const std::vector<platform::MessageBoxRecord>& Messages() { return t.platform().headlessUi().MessageBoxes(); }
  // Every member's weights set to one marker value (parents 1..10 get 10, 20 ... 100).
  void MarkParents() {
    auto& population = ai().engine.NNPopulation;
    // Members count from 1, so the list has one slot more than the population and slot 0 stays
    // unused. Everyone but the parents keeps zero weights.
    population.assign(kPopulation + 1, NetWeights{});
    for (int p = 1; p <= kParents; ++p)
      for (auto& layer : population[std::size_t(p)])
        for (auto& neuron : layer) neuron.fill(float(10 * p));
  }
  // Compares layers 2 and 3 at indices 1 to 9, leaving out the index 0 entries. The comparison is
  // by bits, so 0.0 and -0.0 count as different.
  static bool SameWeights(const NetWeights& a, const NetWeights& b) {
    for (int layer = 2; layer <= 3; ++layer)
      for (int n = 1; n <= 9; ++n)
        for (int i = 1; i <= 9; ++i)
          if (std::memcmp(&a[std::size_t(layer)][std::size_t(n)][std::size_t(i)],
                          &b[std::size_t(layer)][std::size_t(n)][std::size_t(i)], sizeof(float)) != 0)
            return false;
    return true;
  }
};

// The weights of a member in the breeding order: neuron by neuron, hidden row then output row.
std::vector<float> BreedingOrder(const NetWeights& w) {
  std::vector<float> out;
  // Gives 9 x 2 x 9 = 162 weights in 18 rows of nine. The first input of output neuron 2, for
  // example, follows 18 + 9 weights and so is position 28.
  for (int n = 1; n <= 9; ++n)
    for (int layer = 2; layer <= 3; ++layer)
      for (int i = 1; i <= 9; ++i) out.push_back(w[std::size_t(layer)][std::size_t(n)][std::size_t(i)]);
  return out;
}

TEST(RankKey, ScoreInFourDigitsThenTheMemberWithItsBlank) {
  EXPECT_EQ(NNRankKey(873, 7), "0873/ 7");
  // The blank is a fixed part of the key, not padding: it is there before a three-digit member
  // too.
  EXPECT_EQ(NNRankKey(0, 100), "0000/ 100");
  EXPECT_EQ(NNRankKey(900, 1), "0900/ 1");
}

TEST(RankKey, EqualScoresRankByTheMemberText) {
  std::vector<std::string> keys;
  for (int m = 1; m <= 100; ++m) keys.push_back(NNRankKey(5, m));
  keys.push_back(NNRankKey(6, 1));
  // Keys sort as text in falling order. The four-digit score keeps that order right for scores,
  // but members rank by their characters, so 9 stands between 90 and 89.
  std::sort(keys.begin(), keys.end(), std::greater<>());
  EXPECT_EQ(keys[0], "0006/ 1") << "a higher score first";
  EXPECT_EQ(keys[1], "0005/ 99");
  EXPECT_EQ(keys[10], "0005/ 90");
  EXPECT_EQ(keys[11], "0005/ 9");
  EXPECT_EQ(keys[12], "0005/ 89");
  const auto at = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
  // "10" is the beginning of "100", and of two such texts the longer one is greater, so member 100
  // comes directly before member 10.
  EXPECT_EQ(at("0005/ 100") + 1, at("0005/ 10"));
  EXPECT_EQ(keys.back(), "0005/ 1");
}

TEST_F(TrainingTest, NinetyChildrenInPairOrderEachCutOnceInBreedingOrder) {
  MarkParents();
  ai().rng.seed(1234);
  BreedChildren(ai());
  // Ten parents, each paired with the nine others in both orders, give 90 children in slots 11 to
  // 100.
  int child = 11, switched = 0, whole = 0;
  for (int a = 1; a <= 10; ++a)
    for (int b = 1; b <= 10; ++b) {
      // A parent is not paired with itself and uses up no slot, so the child number must not move
      // on here.
      if (a == b) continue;
      const std::vector<float> w = BreedingOrder(ai().engine.NNPopulation[std::size_t(child)]);
      // Outside the mutations (at most one per row of nine, a value in [-1, 1)) the weights are
      // the first parent's up to the cut and the second's from it, in breeding order.
      int firstSecond = 0;
      bool seenSecond = false;
      for (std::size_t pos = 0; pos < w.size(); ++pos) {
        // Parent weights are 10 or more and mutations lie below 1, so the value alone tells where
        // a weight came from.
        if (w[pos] == float(10 * b)) {
          // This is the first visible weight of the second parent, counted from 1. A mutation at
          // the cut can hide it, so the position may lie after the real cut but never before it.
          if (!seenSecond) firstSecond = int(pos) + 1;
          seenSecond = true;
        } else if (w[pos] == float(10 * a)) {
          EXPECT_FALSE(seenSecond) << "child " << child << ": first parent's weight after the cut at " << pos + 1;
        } else {
          EXPECT_GE(w[pos], -1.0f) << "child " << child;
          EXPECT_LT(w[pos], 1.0f) << "child " << child;
        }
      }
      for (std::size_t row = 0; row < 18; ++row) {
        const auto begin = w.begin() + std::ptrdiff_t(9 * row);
        // Counts the weights in the row that come from neither parent, which are the mutated ones.
        const auto mutated = std::count_if(begin, begin + 9, [&](float v) { return v != float(10 * a) && v != float(10 * b); });
        EXPECT_LE(mutated, 1) << "child " << child << " row " << row;
      }
      if (seenSecond) {
        ++switched;
        EXPECT_GE(firstSecond, 2) << "the cut is never below 2";
      } else {
        ++whole;
      }
      ++child;
    }
  EXPECT_EQ(child, 101);
  EXPECT_GT(switched, 0);
  // There are just 162 positions, so a cut beyond them is never reached. That is 81 of the 242
  // possible cuts, about one child in three.
  EXPECT_GT(whole, 0) << "cuts from 163 to 243 give the child all of the first parent";
  for (int p = 1; p <= 10; ++p)
    EXPECT_EQ(ai().engine.NNPopulation[std::size_t(p)][2][1][1], float(10 * p)) << "parents are left alone";
}

TEST_F(TrainingTest, BreedNetDrawsTheCutThenOneMutationChancePerRow) {
  MarkParents();
  ai().rng.seed(99);
  // The model must make the same draws in the same order. One draw more or less would shift all
  // that follow, which is why the test also pins the order of the steps.
  std::mt19937 model(99);
  // The return value is the slot for the next child, one after the slot just filled.
  EXPECT_EQ(BreedNet(ai(), 3, 7, 11), 12);
  // The same draws from a generator seeded alike: the cut from 2..243, then after each row a draw
  // from 0..6, where 0 mutates the input drawn from 1..9 with a value on the grid of [-1, 1).
  const int cut = std::uniform_int_distribution<int>(2, 243)(model);
  std::vector<float> expected;
  for (int row = 0; row < 18; ++row) {
    // With a cut of 20, for instance, the first two rows and the first weight of the third are 30,
    // and all from position 20 on are 70.
    for (int i = 1; i <= 9; ++i) expected.push_back(9 * row + i < cut ? 30.0f : 70.0f);
    // One value in seven leads to a mutation, and only then are the input and the step drawn.
    if (std::uniform_int_distribution<int>(0, 6)(model) == 0) {
      const int input = std::uniform_int_distribution<int>(1, 9)(model);
      const int step = std::uniform_int_distribution<int>(0, 32767)(model);
      // Step 0 gives -1, step 16384 gives 0 and step 32767 gives just under 1, so 1 itself is
      // never reached.
      expected[std::size_t(9 * row + input - 1)] = -1.0f + 2.0f * (float(step) / 32768.0f);
    }
  }
  EXPECT_EQ(BreedingOrder(ai().engine.NNPopulation[11]), expected) << "cut " << cut;
}

TEST_F(TrainingTest, ScoreNetCountsTheWantedDigitsItReproduces) {
  auto& e = ai().engine;
  e.NNPopulation.assign(kPopulation + 1, NetWeights{});
  // Member 2 passes input 1 through hidden neuron 1 to output 9; every other weight is 0.
  e.NNPopulation[2][2][1][1] = 0.5f;
  e.NNPopulation[2][3][9][1] = 0.5f;
  TrainingFile("s.nnt", {"100000000:000000001", "000000000:000000000", "200000000:100000001"});
  ai().brain.NNTrainingFileName = "s.nnt";
  ai().shell.MaxNNGenerations = "0";
  // The limit of 0 keeps this to one generation. The run also fills the population with its own
  // weights, so the known ones have to be set after it.
  train_net(ai());   // reads the pairs
  e.NNPopulation.assign(kPopulation + 1, NetWeights{});
  e.NNPopulation[2][2][1][1] = 0.5f;
  e.NNPopulation[2][3][9][1] = 0.5f;
  // Three pairs with nine wanted digits each.
  EXPECT_EQ(e.NNMaxScore, 27);
  // With nothing but zeros as output, the first pair misses its one wanted 1, the second is fully
  // right and the third misses two.
  EXPECT_EQ(ScoreNet(ai(), 1), 8 + 9 + 7) << "all weights 0: every output 0";
  EXPECT_EQ(ScoreNet(ai(), 2), 9 + 9 + 8) << "an input digit 2 counts as 2; a wanted 1 on output 1 is missed";
}

TEST_F(TrainingTest, AllMembersScoringAlikeEndTheFirstGenerationWithMember99) {
  // An all-zero input gives all-zero outputs whatever the weights are, so every member scores 9 of
  // 9 and the rank depends on the member text alone.
  TrainingFile("z.nnt", {"000000000:000000000"});
  Train("z.nnt");
  const auto& e = ai().engine;
  EXPECT_EQ(e.NNGeneration, 1);
  EXPECT_EQ(e.NNBestScore, 9);
  EXPECT_EQ(e.NNMaxScore, 9);
  EXPECT_EQ(e.NNDoneFlag, 1);
  EXPECT_EQ(NNRankItem(ai(), 0), "0009/ 99");
  EXPECT_EQ(NNRankItem(ai(), 99), "0009/ 1");
  EXPECT_TRUE(SameWeights(e.NNWorking.weight, e.NNPopulation[99])) << "member 99 is the result";
  EXPECT_TRUE(SameWeights(e.NNPopulation[1], e.NNPopulation[99]));
  // Shows that the members do differ, so the two matches above are not just equal weights
  // everywhere.
  EXPECT_FALSE(SameWeights(e.NNPopulation[2], e.NNPopulation[99]));
}

TEST_F(TrainingTest, TheGenerationLimitIsPassedByOne) {
  // One input with two wanted outputs: no member can reach the full score.
  TrainingFile("c.nnt", {"100000000:100000000", "100000000:000000000"});
  struct Case {
    const char* limit;
    int generations;
  };
  // The run ends once the generation number is above the limit: 3 gives 4. An empty text or a word
  // counts as 0 and still gives one generation.
  for (const Case c : {Case{"0", 1}, Case{"", 1}, Case{"none", 1}, Case{"3", 4}, Case{"60", 61}}) {
    ai().shell.MaxNNGenerations = c.limit;
    Train("c.nnt");
    EXPECT_EQ(ai().engine.NNGeneration, c.generations) << "limit \"" << c.limit << "\"";
    EXPECT_LT(ai().engine.NNBestScore, ai().engine.NNMaxScore);
    EXPECT_EQ(ai().engine.NNDoneFlag, 1) << "set by the button wrapper after every run";
  }
}

TEST_F(TrainingTest, AMissingFileIsReportedAndTheRunEndsAtZeroOfZero) {
  Train("none.nnt");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "Cannot open training file: none.nnt\r\nUnable to train Neural Net");
  EXPECT_EQ(Messages()[0].title, "Error...train_net");
  // Without pairs the full score is 0 and is reached at once, so the run stops after generation 1.
  EXPECT_EQ(ai().engine.NNMaxScore, 0);
  EXPECT_EQ(ai().engine.NNGeneration, 1);
  EXPECT_EQ(ai().engine.NNDoneFlag, 1);
}

TEST_F(TrainingTest, MalformedLinesAreReportedOneMessageEachAndStillUsed) {
  // Holds an output of eight digits, a blank line, a line without a colon and a correct line.
  TrainingFile("m.nnt", {"111000111:00011100", "", "no colon here", "111000111:000111000"});
  ai().shell.MaxNNGenerations = "0";
  Train("m.nnt");
  std::vector<std::string> texts;
  for (const auto& m : Messages()) texts.push_back(m.text);
  const std::string tail = "\r\nUnable to train Neural Net";
  const std::string format = "Incorrect training file format. ";
  EXPECT_EQ(texts, (std::vector<std::string>{format + "Stack size/Output string mismatch" + tail,
                                             format + "Missing ':' on line 2" + tail,
                                             format + "Stack size/Input string mismatch" + tail,
                                             format + "Stack size/Output string mismatch" + tail}));
  EXPECT_EQ(ai().engine.NNMaxScore, 27) << "all three pairs are used";
  // Pairs count from 0 and the blank line makes none, so index 1 is the line without a colon. All
  // its text went to the output side.
  EXPECT_EQ(ai().engine.NNTrainPairs[1].input, "");
  EXPECT_EQ(ai().engine.NNTrainPairs[1].output, "no colon here");
}

TEST_F(TrainingTest, ACellOnTheDefaultFileGetsItsOwnCopy) {
  TrainingFile("defalt.nnt", {"111000111:000111000"});
  struct Case {
    int cell;
    bool switches;
  };
  // Cell 2005 is switched to its own file, while cell 1501 and cell number 0 stay on the default.
  for (const Case c : {Case{2005, true}, Case{1501, false}, Case{0, false}}) {
    // Message records pile up over the cases, so each case counts from here.
    const std::size_t before = Messages().size();
    brain::BrainCell cell;
    cell.WeightsFile = "defalt.nnt";
    // There is no cell 0 in the store, so it is neither written here nor read back below.
    if (c.cell != 0) t.PutCell(c.cell, cell);
    ai().brain.NNECellNumber = c.cell;
    ai().shell.MaxNNGenerations = "0";
    Train("defalt.nnt");
    const std::string own = std::to_string(c.cell) + ".nnt";
    EXPECT_EQ(std::filesystem::exists(t.home() / "weights" / own), c.switches) << c.cell;
    EXPECT_EQ(ai().brain.NNTrainingFileName, c.switches ? own : "defalt.nnt") << c.cell;
    if (c.cell != 0) {
      EXPECT_EQ(t.Cell(c.cell).WeightsFile.str(), c.switches ? own : "defalt.nnt") << c.cell;
    }
    EXPECT_EQ(Messages().size() - before, c.switches ? 1u : 0u) << c.cell;
    if (c.switches) {
      EXPECT_EQ(Messages()[before].text, "Defalt file change");
      EXPECT_EQ(Messages()[before].title, "Train network");
      // The new file is a copy with the same content, so the cell's training data does not change
      // with the switch.
      EXPECT_EQ(*ai_text::ReadLines(t.home() / "weights" / own), std::vector<std::string>{"111000111:000111000"});
    }
  }
}

TEST_F(TrainingTest, AnExistingOwnFileIsKeptAndThisRunStillTrainsOnTheDefault) {
  TrainingFile("defalt.nnt", {"111000111:000111000"});
  TrainingFile("2006.nnt", {"000000001:000000001", "000000010:000000010"});
  // The cell starts without a file name, so the "2006.nnt" found in it afterwards was written by
  // the run.
  t.PutCell(2006, brain::BrainCell{});
  ai().brain.NNECellNumber = 2006;
  ai().shell.MaxNNGenerations = "0";
  Train("defalt.nnt");
  EXPECT_EQ(ai_text::ReadLines(t.home() / "weights/2006.nnt")->size(), 2u) << "not overwritten";
  EXPECT_EQ(t.Cell(2006).WeightsFile.str(), "2006.nnt");
  // Training on the cell's own file would give 18, two pairs of nine digits.
  EXPECT_EQ(ai().engine.NNMaxScore, 9) << "the default file's one pair";
}

TEST_F(TrainingTest, ASeededRunIsReproducible) {
  TrainingFile("r.nnt", {"100000000:000000001", "000000001:100000000", "110000000:011000000"});
  ai().shell.MaxNNGenerations = "5";
  ai().rng.seed(7);
  Train("r.nnt");
  // Kept as a copy, because the next run overwrites the working weights.
  const NetWeights first = ai().engine.NNWorking.weight;
  const int generations = ai().engine.NNGeneration;
  ai().rng.seed(7);
  Train("r.nnt");
  EXPECT_TRUE(SameWeights(first, ai().engine.NNWorking.weight));
  EXPECT_EQ(generations, ai().engine.NNGeneration);
  // Another seed must change the result; otherwise the match above would also pass with a trainer
  // that ignored the generator.
  ai().rng.seed(8);
  Train("r.nnt");
  EXPECT_FALSE(SameWeights(first, ai().engine.NNWorking.weight));
}

TEST_F(TrainingTest, ASmallConsistentFileIsLearnedWhole) {
  const std::vector<std::string> lines{"100000000:000000001", "000000001:100000000"};
  TrainingFile("k.nnt", lines);
  // The limit is high so that the run can end by reaching the full score of 18 and not by running
  // out of generations.
  ai().shell.MaxNNGenerations = "2000";
  Train("k.nnt");
  auto& e = ai().engine;
  // Stops the test here if the full score was missed, since the digit comparison below would then
  // have to fail.
  ASSERT_EQ(e.NNBestScore, 18);
  EXPECT_EQ(e.NNMaxScore, 18);
  for (const std::string& line : lines) {
    // Only the inputs are set. The weights are those the training left in NNWorking, so this also
    // checks that the winner was put there.
    for (int n = 1; n <= 9; ++n) e.NNWorking.input[std::size_t(n)] = line[std::size_t(n - 1)] - '0';
    NNForwardPass(ai());
    std::string out;
    for (int n = 1; n <= 9; ++n) out += char('0' + e.NNWorking.output[3][std::size_t(n)]);
    // The wanted digits start at index 10, after nine input digits and the colon.
    EXPECT_EQ(out, line.substr(10)) << line;
  }
}

TEST_F(TrainingTest, EscInTheNetworkWindowEndsTheRunAfterTheGenerationInHand) {
  // The window has to exist first, because the key event is addressed to its handle.
  OpenNNWindow(ai());
  TrainingFile("c.nnt", {"100000000:100000000", "100000000:000000000"});
  ai().shell.MaxNNGenerations = "1000";
  // The key arrives while the first generation is being bred: the run sees it at its event poll.
  platform::Event esc{platform::EventKind::Key, ai().engine.NNWin, 0, 27};
  ai().platform.loop().Post([&] { ai().platform.ui().SendEvent(esc); });
  Train("c.nnt");
  // The pairs contradict each other and the limit is 1000, so neither a full score nor the limit
  // can have ended the run this early.
  EXPECT_EQ(ai().engine.NNGeneration, 1);
  EXPECT_EQ(ai().engine.NNStopFlag, 1);
  EXPECT_TRUE(SameWeights(ai().engine.NNWorking.weight, ai().engine.NNPopulation[1])) << "the best member, whole";
}

TEST_F(TrainingTest, TheEndOfTheProgramEndsARunningTraining) {
  TrainingFile("c.nnt", {"100000000:100000000", "100000000:000000000"});
  ai().shell.MaxNNGenerations = "1000";
  // Run must be on at the start, as its being 0 is what ends the training.
  ai().shell.Run = 1;
  int generation = 0;
  // Events keep coming in while the run goes on; the third poll brings the end of the program.
  std::function<void()> tick = [&] {
    if (++generation == 3)
      ai().shell.Run = 0;
    else
      ai().platform.loop().Post(tick);
  };
  ai().platform.loop().Post(tick);
  Train("c.nnt");
  // One event is handled per generation, so the count of three polls is also the generation in
  // which the run ended.
  EXPECT_EQ(ai().engine.NNGeneration, 3);
}

TEST_F(TrainingTest, TheEditorShowsTheScoreAndTheGenerationsAndTheButtonState) {
  OpenEditor();
  TrainingFile("c.nnt", {"100000000:100000000", "100000000:000000000"});
  ai().shell.MaxNNGenerations = "2";
  std::vector<std::string> buttonDuringRun;
  // The caption has to be read while the run is going on, so the reading is posted and carried out
  // at the trainer's event poll. It runs once, hence a single entry.
  ai().platform.loop().Post([&] { buttonDuringRun.push_back(Editor(brain::kEditorTrain)); });
  Train("c.nnt");
  EXPECT_EQ(buttonDuringRun, std::vector<std::string>{"STOP"});
  EXPECT_EQ(Editor(brain::kEditorTrain), "TRAIN");
  const int best = ai().engine.NNBestScore;
  // The best score depends on the random draws, so the expected text is built from the engine's
  // own value. 18 is the full score of the two pairs.
  EXPECT_EQ(Editor(225), "Score:" + ai_text::NumText(best) + " / 18   (" + engine::PercentPicture(100.0 * best / 18) + "% )     ");
  // The limit of 2 is passed by one here as well. The blanks at the end belong to the text and are
  // compared too.
  EXPECT_EQ(Editor(226), "Generations: 3      ");
}

}  // namespace

/*
 * Drives the short-term memory functions and checks the registers, brain cells, display lines and
 * files they change. Exchanges go into numbered entries one after the other; once the position in
 * SDLengthTemp is above STMLength, the next store first flushes, learning or answering counted
 * codes, and then writes to entry 3. The timer sums reply qualities into a mood and takes a
 * pending output, the idle tick answers a known code, and the dump writes the inputs to a file.
 * They all share the registers in ai().analysis, so lengths, codes and counts have to be in place
 * before the call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/short_term_memory.h"
#include "analysis_fixture.h"
#include "platform/canvas.h"

namespace {

class STMTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // An output stream creates a file but not its folder, so the folder has to exist first.
    // Writing the empty string leaves a file of zero bytes.
    std::filesystem::create_directories(t.home() / "weights");
    std::ofstream(t.home() / "weights/defalt.nnt") << "";
  }
  // One processed exchange as the input driver stores it after the reply.
  void Store(const std::string& input, const std::string& code, int quality = 0) {
    // These three values end up in STMInput, STMCode and STMRQ of the entry written. The entry's
    // output comes from STMOutputText, which a test sets beforehand if it matters.
    ai().pipeline.LastInputSeen = input;
    ai().analysis.STMSentenceCode = code;
    ai().pipeline.ReplyQuality = quality;
    analysis::PutInDataStore(ai());
  }
  std::string Read(const std::string& name) {
    // Binary mode keeps the carriage returns, so a dump can be compared byte for byte. A file that
    // cannot be opened reads as an empty string.
    std::ifstream f(t.home() / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Node 0 of cell 1 holds the number of the last cell, so learning shows as this value rising by
  // one for each new cell.
  int LastCell() { return t.Cell(1).NodeToCell[0]; }
  analysis::AnalysisRegisters& an() { return ai().analysis; }
};

TEST_F(STMTest, WithTwoEntriesEveryStoreAfterTheFirstCycleFlushesEntryTwoAndWritesEntryThree) {
  // Three stores fill entries 1 to 3 and leave the position at 3. That is above the length of 2,
  // so "four" sets off a flush and then takes entry 3 again, and "five" repeats this.
  an().STMLength = 2;
  Store("one", "%");
  Store("two", "&");
  Store("three", "'");
  EXPECT_EQ(an().SDLengthTemp, 3);
  EXPECT_EQ(an().STMInput[1], "one");
  EXPECT_EQ(an().STMInput[2], "two");
  EXPECT_EQ(an().STMInput[3], "three");
  for (const char* next : {"four", "five"}) {
    Store(next, "%");
    EXPECT_TRUE(Shown("STM: AT: 3  Data file loop ")) << next;
    EXPECT_EQ(ai().shell.LogFields[4], "STM: AT: 3  Data file loop");
    EXPECT_EQ(an().SDLengthTemp, 3);
    EXPECT_EQ(an().STMInput[2], "two");
    EXPECT_EQ(an().STMInput[3], next);
  }
}

TEST_F(STMTest, EntriesKeepTheExchange) {
  // STMInputBox is filled from the edit control in AiWin, so the window and its control are set up
  // before the store.
  ai().shell.AiWin = t.platform().ui().OpenWindow({"main", {0, 0, 400, 200}}, nullptr);
  t.platform().ui().AddControl(ai().shell.AiWin, {1, platform::ControlKind::Edit, {0, 0, 100, 20}, "the reply"});
  an().STMOutputText = "pending";
  Store("hello there", "&%", 0x1FF);
  EXPECT_EQ(an().STMCode[1], "&%");
  EXPECT_EQ(an().STMInput[1], "hello there");
  EXPECT_EQ(an().STMOutput[1], "pending");
  EXPECT_EQ(an().STMInputBox[1], "the reply");
  EXPECT_EQ(an().STMRQ[1], 0xFF);   // the low byte of the quality
  EXPECT_EQ(an().STMCount[1], 0);
}

TEST_F(STMTest, TheFlushLearnsCodesInRisingOrderOfTheirCounts) {
  ai().shell.SCLearning = 1;
  an().STMLength = 6;
  const std::vector<std::pair<std::string, int>> entries{
      {"%'", 2},    // 2: the first counted entry: learnt
      {"&'", 1},    // 3: not above the best (2): passed over
      {"%'%", 3},   // 4: above: learnt
      {"''", 3},    // 5: equal to the best: passed over
      {"%B", 9},    // 6: above, but has a word no cell knows: not learnt, count kept
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto e = i + 2;
    an().STMCode[e] = entries[i].first;
    an().STMInput[e] = "sentence " + std::to_string(e);
    an().STMCount[e] = std::uint8_t(entries[i].second);
  }
  // Position 7 is above the length of 6, so the next store flushes before it writes. The flush
  // walks entries 2 to 6 with a bar that rises to the count of each code learnt, first to 2 and
  // then to 3.
  an().SDLengthTemp = 7;
  const int before = LastCell();
  Store("new", "%");

  // Cells are appended in the order of learning: entry 2 becomes before + 1 and entry 4 becomes
  // before + 2.
  ASSERT_EQ(LastCell(), before + 2);
  const brain::BrainCell first = t.Cell(before + 1), second = t.Cell(before + 2);
  EXPECT_EQ(first.Translation6.view(), "%'");
  EXPECT_EQ(first.Translation4, 32);
  EXPECT_EQ(first.Translation1, 0);
  EXPECT_EQ(first.Translation11.view(), "%'  is the sentence code for, sentence 2");
  EXPECT_EQ(first.Translation12.view(), "sentence 2");
  EXPECT_EQ(first.Translation8.view(), "");
  EXPECT_EQ(second.Translation6.view(), "%'%");
  EXPECT_EQ(second.Translation12.view(), "sentence 4");
  EXPECT_EQ(an().STMCount[6], 9);
  // Event 85 rises for the two learnt codes, but not for the code given up because of its unknown
  // word.
  EXPECT_EQ(ai().shell.EventCount[85], 2);
  EXPECT_TRUE(Shown("STM: AT: 7  Data file loop putting into BD: %'%"));
  EXPECT_EQ(an().SDLengthTemp, 3);
  EXPECT_EQ(an().STMInput[3], "new");
}

TEST_F(STMTest, AKnownCodeGivesItsReplyAndDropsTheBar) {
  ai().shell.SCLearning = 1;
  GrowTo(2005);
  // 32 is the value a learnt code carries in Translation4, so this cell stands for a known
  // sentence code.
  brain::BrainCell known = Word("%'", 32);
  known.Translation8 = "we talked like this before";
  Put(2005, known);
  an().STMLength = 4;
  an().STMCode[2] = "%'";
  an().STMCount[2] = 5;   // known: the bar drops back to 1
  // If the bar stood at the 5 of entry 2, this count of 2 would be passed over and cell 2006 would
  // not be added.
  an().STMCode[3] = "&&";
  an().STMCount[3] = 2;   // above 1: learnt
  an().STMCode[4] = "%%";
  an().STMCount[4] = 1;   // not above 2
  an().SDLengthTemp = 5;
  // The flush runs before the new entry is written, so the reply found for entry 2 is already in
  // STMOutputText when entry 3 copies it.
  Store("next", "%");

  EXPECT_EQ(an().STMCount[2], 0);
  EXPECT_EQ(t.Cell(2006).Translation6.view(), "&&");
  EXPECT_EQ(LastCell(), 2006);
  EXPECT_EQ(ai().shell.EventCount[86], 1);
  EXPECT_EQ(an().STMOutputText, "we talked like this before");
  EXPECT_EQ(an().STMOutput[3], "we talked like this before");   // the entry stored after the flush
  EXPECT_EQ(an().TranslationWeightString, "");
}

TEST_F(STMTest, WithSCLearningOffUnknownCodesAreOnlyNoted) {
  an().STMLength = 2;
  an().STMCode[2] = "%&";
  an().STMCount[2] = 1;
  an().SDLengthTemp = 3;
  const int before = LastCell();
  Store("x", "%");
  EXPECT_EQ(LastCell(), before);
  EXPECT_TRUE(Shown("STM: AT: 3  Data file loop not added to BD: %& SC learning OFF"));
  // The count survives, unlike that of a known code, which drops to 0. Event 85 rises although no
  // cell is added.
  EXPECT_EQ(an().STMCount[2], 1);
  EXPECT_EQ(ai().shell.EventCount[85], 1);
}

TEST_F(STMTest, MoodBandsAndCounter) {
  struct Case {
    int mood;
    const char* text;
    int counter;
  };
  // For the moods 1 to 21 in this table the counter is 100 plus the mood, so 11 gives 111, while
  // 600 ends at 480. From 0 downwards it is a small step that falls from 7 to 1, for example 6 at
  // -10 and 3 at -21.
  const Case cases[] = {
      {-21, "Timer ?", 3}, {-19, "Timer !", 4}, {-10, "Timer ^", 6}, {0, "Timer ^", 7}, {1, "Timer -", 101},
      {11, "Timer ~", 111}, {21, "Timer +", 121}, {5, "Timer -", 105}, {450, "Timer +", 450},
      {600, "Timer +", 480}, {-7, "Timer ^", 6}, {-40, "Timer ?", 1}, {-26, "Timer ?", 2}, {-31, "Timer ?", 1},
      {-20, "", 4},   // in no band: the text stays as it was
  };
  for (const Case& c : cases) {
    const analysis::Mood m = analysis::MoodFor(c.mood);
    EXPECT_STREQ(m.text, c.text) << c.mood;
    EXPECT_EQ(m.counter, c.counter) << c.mood;
  }
  struct Colour {
    int mood;
    int r, g, b;
  };
  // Red sits in the low byte, then green, then blue: mood 5 gives 255 | 100 << 8, which is
  // 0x0064FF.
  for (const Colour& c : {Colour{-21, 100, 0, 100}, Colour{-19, 128, 0, 0}, Colour{-5, 255, 0, 0},
                          Colour{5, 255, 100, 0}, Colour{15, 255, 255, 0}, Colour{25, 0, 255, 0}})
    EXPECT_EQ(analysis::MoodFor(c.mood).colour, c.r | c.g << 8 | c.b << 16) << c.mood;
}

TEST_F(STMTest, TheTimerSumsQualitiesUpToTheFirstPendingOutputAndTakesIt) {
  auto& sh = ai().shell;
  an().STMLength = 4;
  an().STMRQ[1] = 50;   // entry 1 is never summed
  an().STMRQ[2] = 3;
  an().STMRQ[3] = 4;
  an().STMRQ[4] = 20;
  an().STMOutput[3] = "said later";
  an().STMOutput[4] = "said after that";
  an().STMOutputText = "said later";

  // The sum starts at minus STMLength and runs from entry 2. The entry with the pending output
  // still adds its own quality before the loop stops there.
  analysis::STMTimer(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "said later");
  EXPECT_EQ(an().STMOutput[3], "");
  EXPECT_EQ(an().STMOutputText, "");
  EXPECT_EQ(sh.EventCount[83], 1);
  EXPECT_EQ(ai().pipeline.SlotWeight, 3);   // -4 + 3 + 4: the loop stopped at entry 3
  EXPECT_EQ(sh.TimerStateText, "Timer -");
  // Event 84 is set to the mood's counter and not counted up: mood 3 gives 100 + 3.
  EXPECT_EQ(sh.EventCount[84], 103);

  ai().pipeline.ToPrint.clear();
  // The first call emptied entry 3, so this one runs on to entry 4: -4 + 3 + 4 + 20 = 23.
  analysis::STMTimer(ai());
  EXPECT_EQ(ai().pipeline.ToPrint, "said after that");
  EXPECT_EQ(ai().pipeline.SlotWeight, 23);
  EXPECT_EQ(sh.TimerStateText, "Timer +");
  EXPECT_EQ(sh.MoodColour, 0x00FF00);

  // -20 is in no band: text and colour stay.
  an().STMRQ.fill(0);
  an().STMLength = 20;
  analysis::STMTimer(ai());
  EXPECT_EQ(ai().pipeline.SlotWeight, -20);
  EXPECT_EQ(sh.TimerStateText, "Timer +");
  EXPECT_EQ(sh.EventCount[84], 4);
}

TEST_F(STMTest, TheSmallDisplayShowsTheMoodAsABar) {
  auto& ui = t.platform().ui();
  ai().shell.AiWin = ui.OpenWindow({"main", {0, 0, 240, 20}}, nullptr);
  ai().shell.CheckBox6 = 1;
  an().STMLength = 2;
  an().STMRQ[2] = 30;   // 28: "Timer +", green
  analysis::STMTimer(ai());
  const platform::Canvas& c = *ui.WindowCanvas(ai().shell.AiWin);
  const platform::Rgb green{0, 255, 0}, black{};
  // The checked pixels frame the bar: it starts at column 19, spans rows 3 to 8 and ends at column
  // 81 in row 3.
  EXPECT_EQ(c.Pixel(19, 3), green);
  EXPECT_EQ(c.Pixel(81, 3), green);
  EXPECT_EQ(c.Pixel(82, 3), black);
  EXPECT_EQ(c.Pixel(82, 5), green);   // the four middle lines are one longer
  EXPECT_EQ(c.Pixel(19, 8), green);
  EXPECT_EQ(c.Pixel(19, 9), black);
  EXPECT_EQ(c.Pixel(18, 5), black);
}

TEST_F(STMTest, PrintstmKeepsTheInputsAndDumpstmEmptiesThemAndThePreviousOutputs) {
  // A length of 3 makes the dump cover entries 2 and 3; entry 1 is neither written out nor
  // emptied.
  an().STMLength = 3;
  an().STMInput[1] = "never written";
  an().STMInput[2] = "first";
  an().STMInput[3] = "second";
  for (int k = 1; k <= 9; ++k) ai().pipeline.PreviousAnswers[std::size_t(k)] = "answer " + std::to_string(k);

  ai().keywords.CreateAReply = "printstm";
  analysis::DumpSTM(ai());
  EXPECT_EQ(Read("DumpSTM.txt"), "first\r\nsecond\r\n");
  EXPECT_EQ(an().STMInput[2], "first");
  EXPECT_EQ(ai().pipeline.PreviousAnswers[1], "answer 1");

  ai().keywords.CreateAReply = "dumpstm";
  analysis::DumpSTM(ai());
  std::string want = "first\r\nsecond\r\n**** PREVIOUS OUTPUTS ****\r\n";
  for (int k = 1; k <= 9; ++k) want += "answer " + std::to_string(k) + "\r\n";
  // The second dump replaces the file: the text of the first one does not stand in front of it.
  EXPECT_EQ(Read("DumpSTM.txt"), want);
  EXPECT_EQ(an().STMInput[2], "");
  EXPECT_EQ(an().STMInput[3], "");
  EXPECT_EQ(an().STMInput[1], "never written");
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(ai().pipeline.PreviousAnswers[std::size_t(k)], "") << k;
}

TEST_F(STMTest, AnIdleTickGivesTheFirstCountedEntryOfAKnownCodeItsReply) {
  GrowTo(2005);
  brain::BrainCell known = Word("%'", 32);
  known.Translation8 = "known reply";
  Put(2005, known);
  an().STMLength = 5;
  an().STMSentenceCode = "current";
  // Index k fills entry k + 2, so the first counted entry with the known code is entry 3.
  const std::pair<const char*, int> entries[] = {{"%'", 0}, {"%'", 2}, {"%'", 1}, {"&&", 4}};
  for (int k = 0; k < 4; ++k) {
    an().STMCode[std::size_t(k + 2)] = entries[k].first;
    an().STMCount[std::size_t(k + 2)] = std::uint8_t(entries[k].second);
    an().STMRQ[std::size_t(k + 2)] = 7;
  }
  analysis::PTTISTMOTPTOM(ai());
  EXPECT_EQ(an().STMCode[2], "%'");   // not counted: untouched
  // The answered entry takes over the current sentence code and loses its count and quality, so it
  // no longer passes as a counted entry.
  EXPECT_EQ(an().STMCode[3], "current");
  EXPECT_EQ(an().STMOutput[3], "known reply");
  EXPECT_EQ(an().STMCount[3], 0);
  EXPECT_EQ(an().STMRQ[3], 0);
  EXPECT_EQ(an().STMCode[4], "%'");   // same code as the previous counted entry: left
  EXPECT_EQ(an().STMCount[4], 1);
  EXPECT_EQ(an().STMCode[5], "&&");   // not known
  EXPECT_EQ(an().STMOutputText, "known reply");
  EXPECT_EQ(ai().shell.EventCount[87], 1);
}

}  // namespace

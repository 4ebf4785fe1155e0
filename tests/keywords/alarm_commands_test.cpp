// "alarmset", "inputfilter" and "filecopynewname".
#include <gtest/gtest.h>

#include "file_tools_fixture.h"
#include "keywords/alarm_commands.h"

namespace {

// Runs the alarm, word-range and file-copy commands from keyword cells and checks what they leave
// in cells, registers and files. A case first fills the input sentence or the word array, then
// runs the command and reads the cell again by its number, because the alarm time and the file
// counter are kept in the cell itself.
class AlarmCommandsTest : public FileToolsTest {
 protected:
  brain::BrainCell AlarmFor(const std::string& input, const std::string& f11 = "") {
    ai().pipeline.InputSentence = input;
    const int n = Run("alarmset", {.f11 = f11});
    return t.Cell(n);
  }
  void Words(const std::vector<std::string>& words) {
    auto& p = ai().pipeline;
    p.NumberOfWords = int(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) p.string5[i + 1] = words[i];
  }
};

TEST_F(AlarmCommandsTest, TimesAndWordsFromTheInput) {
  struct Case {
    const char* input;
    const char* time;
    const char* tags;
  };
  // A lone digit gets its zero in the hour and in the minute, so "7 0" becomes 07:00. The words
  // after the time go into the tag; with none there, the tag says "alarm".
  const Case cases[] = {
      {"alarm 7:30 wake up", "07:30", "<words-ifa:wake up><say>"},
      {"wake me at 7 30", "07:30", "<words-ifa:alarm><say>"},
      {"alarm 7 0", "07:00", "<words-ifa:alarm><say>"},
      {"alarm 19:05 tea time now", "19:05", "<words-ifa:tea time now><say>"},
      // Only a number of one digit gets its "0"; others stay as typed.
      {"wake me at 7pm 30", "7pm:30", "<words-ifa:alarm><say>"},
      {"alarm 007 5 go", "007:05", "<words-ifa:go><say>"},
  };
  for (const Case& c : cases) {
    const brain::BrainCell cell = AlarmFor(c.input, "<say>");
    EXPECT_EQ(cell.Translation7.str(), c.time) << c.input;
    EXPECT_EQ(cell.WeightsMiscVar04.str(), c.tags) << c.input;
    EXPECT_EQ(cell.Translation12.str(), c.input);
  }
}

TEST_F(AlarmCommandsTest, AnIncompleteTimeLeavesTheAlarmAndSaysSo) {
  ai().pipeline.InputSentence = "alarm 6:15 go";
  const int n = Run("alarmset");
  ai().pipeline.InputSentence = "alarm at seven";
  // Run would add a new keyword cell, so the first one is loaded and dispatched again by hand;
  // only that shows 06:15 surviving.
  brain::ReadCell(ai(), n);
  keywords::LoadKeywordRegisters(ai(), n, true);
  keywords::Keywords(ai());
  EXPECT_EQ(t.Cell(n).Translation7.str(), "06:15");
  EXPECT_EQ(LastStatus(), "ALARM:      no complete time in the input, the alarm stays as it was");
}

TEST_F(AlarmCommandsTest, TheAlarmListTakesTheCell) {
  // AlarmFor returns the cell and not its number, so the number is worked out before: a new cell
  // follows the last one.
  const int n = t.Cell(1).NodeToCell[0] + 1;
  AlarmFor("alarm 8:00 up");
  const auto listed = t.Cell(940).NodeToCell;
  EXPECT_NE(std::find(listed.begin(), listed.end(), n), listed.end());
}

TEST_F(AlarmCommandsTest, InputFilterTakesARangeOfWords) {
  Words({"one", "two", "three", "four"});
  // f2 is the first word and f3 how many more follow it: 1 and 2 give three words. f1 chooses the
  // target, 0 for ToPrint and 1 for SwopVar.
  const auto filter = [&](int f1, int f2, int f3, const std::string& f11) {
    const int n = AddKeyword("kwf" + std::to_string(++made), "inputfilter", {.f11 = f11, .f1 = f1});
    brain::BrainCell c = t.Cell(n);
    c.Translation2 = f2;
    c.Translation3 = f3;
    t.PutCell(n, c);
    ai().pipeline.ToPrint = "";
    ai().engine.SwopVar = "";
    RunCell(n);
  };
  filter(0, 2, 0, "");
  EXPECT_EQ(ai().pipeline.ToPrint, "two");
  filter(0, 1, 2, ",");
  EXPECT_EQ(ai().pipeline.ToPrint, "one,two,three,");
  // Words 3 to 8 are asked for, but the input ends at the fourth. An empty f11 puts blanks between
  // them.
  filter(1, 3, 5, "");
  EXPECT_EQ(ai().engine.SwopVar, "three four ");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  filter(0, 9, 1, "");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
}

TEST_F(AlarmCommandsTest, FileCopyNewNameCountsUp) {
  Write("pics/cam.jpg", "picture");
  Folder("store");
  const int n = Run("filecopynewname", {.f7 = "41", .f9 = HomeText() + "pics/cam.jpg", .f11 = HomeText() + "store/"});
  EXPECT_EQ(Read(Home() / "store/42.jpg"), "picture");
  EXPECT_EQ(t.Cell(n).Translation7.str(), "42");
  // The counter was saved in f7 of the cell, so a second run goes on from 42.
  RunCell(n);
  EXPECT_EQ(Read(Home() / "store/43.jpg"), "picture");
  const int home = Run("filecopynewname", {.f9 = "pics/cam.jpg"});
  EXPECT_EQ(Read(Home() / "1.jpg"), "picture");
  EXPECT_EQ(t.Cell(home).Translation7.str(), "1");
}

}  // namespace

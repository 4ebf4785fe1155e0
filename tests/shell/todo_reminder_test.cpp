/*
 * Runs the to-do reminder on files built byte by byte and checks what it leaves behind: the due
 * notes in a temp file, a reply text with its quality, and a closing status line. The file path,
 * search text and reply text reach it through keyword registers, which a test sets before the
 * call.
 */
#include "shell/todo_reminder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/text_file.h"
#include "support/test_ai.h"

using namespace shell;

namespace {

struct Item { std::string date, note; };

// A to-do file as the other program writes it: a count record, then one record per item.
std::filesystem::path WriteToDoFile(TestAi& t, int count, const std::vector<Item>& items) {
  std::string bytes(kToDoRecordSize * (items.size() + 1), '\x55');   // filler the reader must ignore
  const auto c = static_cast<std::uint32_t>(count);
  // The count is stored low byte first at offset 264 of the first record: 40 becomes 40, 0, 0, 0.
  for (int i = 0; i < 4; ++i) bytes[264 + std::size_t(i)] = char(c >> (8 * i));
  for (std::size_t r = 0; r < items.size(); ++r) {
    char* rec = bytes.data() + kToDoRecordSize * (r + 1);
    // The extra byte copies the closing zero. Filler follows it directly, so a reader that ran
    // past the zero would bring 0x55 bytes into the text.
    std::memcpy(rec + 268, items[r].date.c_str(), items[r].date.size() + 1);
    std::memcpy(rec + 778, items[r].note.c_str(), items[r].note.size() + 1);
  }
  const auto path = t.home() / "todo.dat";
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // the path is handed out.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::vector<std::string> TempLines(TestAi& t) {
  return ai_text::ReadLines(t.home() / "readout" / "ToDoTemp.txt").value_or(std::vector<std::string>{{"<missing>"}});
}

const std::vector<Item> kItems = {
    {"Monday", "Buy MILK"}, {"12/01/2026", "Call Bob about the car"}, {"everyDAY", "water plants"},
    {"01/02/2026", "dentist"}};

}  // namespace

TEST(ToDoReminder, ListsItemsDueEveryDayOrMatchingTheSearchText) {
  struct Case { const char* search; std::vector<std::string> notes; };
  // The items dated Monday and everyDAY are listed under each search text; the two with numeric
  // dates need a match in the note. "bob" is found in "call bob about the car", "Bob" is not,
  // which makes 3 and 2 notes.
  const Case cases[] = {
      {"bob", {"Buy MILK", "Call Bob about the car", "water plants"}},
      {"Bob", {"Buy MILK", "water plants"}},   // the notes are compared in lower case
      {"", {"Buy MILK", "water plants"}},      // an empty search text matches nothing
  };
  for (const auto& c : cases) {
    TestAi t;
    auto& ai = t.ai();
    ai.keywords.KeywordFileParam = WriteToDoFile(t, 4, kItems).string();
    ai.keywords.KeywordF7 = c.search;
    ai.keywords.KeywordF8 = "You have things to do.";
    ai.shell.RQWeights[17] = 6;
    ToDoReminder(ai);
    EXPECT_EQ(TempLines(t), c.notes) << c.search;
    EXPECT_EQ(ai.pipeline.ToPrint, "You have things to do.");
    EXPECT_EQ(ai.pipeline.ReplyQuality, 6);
    EXPECT_EQ(t.StatusLines().back(), "TODO:       number of daily reminders found: " + std::to_string(c.notes.size()));
  }
}

TEST(ToDoReminder, CountBeyondTheEndOfTheFileReadsOnlyWholeRecords) {
  TestAi t;
  t.ai().keywords.KeywordFileParam = WriteToDoFile(t, 40, {{"Sunday", "a"}, {"Friday", "b"}}).string();
  ToDoReminder(t.ai());
  EXPECT_EQ(TempLines(t), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t.StatusLines().back(), "TODO:       number of daily reminders found: 2");
}

TEST(ToDoReminder, ZeroItemsEmptiesTheTempFile) {
  TestAi t;
  std::filesystem::create_directories(t.home() / "readout");
  ai_text::WriteLines(t.home() / "readout" / "ToDoTemp.txt", {"old"});
  // The count of 0 decides, although four item records follow it in the file.
  t.ai().keywords.KeywordFileParam = WriteToDoFile(t, 0, kItems).string();
  t.ai().pipeline.ReplyQuality = 3;
  ToDoReminder(t.ai());
  EXPECT_TRUE(TempLines(t).empty());
  EXPECT_EQ(t.ai().pipeline.ReplyQuality, 3);
  EXPECT_EQ(t.StatusLines().back(), "TODO:       number of daily reminders found: 0");
}

TEST(ToDoReminder, MissingFileIsReportedAndLeavesTheTempFileEmpty) {
  TestAi t;
  t.ai().keywords.KeywordFileParam = "nowhere/todo.dat";
  ToDoReminder(t.ai());
  // Empty, not "<missing>": the temp file is there even when the to-do file is not.
  EXPECT_TRUE(TempLines(t).empty());
  EXPECT_EQ(t.StatusLines().back(), "TODO:       Unable to find file: nowhere/todo.dat");
  EXPECT_EQ(t.ai().shell.LogFields[3], "TODO:       Unable to find file: nowhere/todo.dat");
}

TEST(ToDoReminder, KeywordCellOfType68PutsItsTextInForEveryDueItem) {
  TestAi t;
  auto& ai = t.ai();
  ai.keywords.KeywordFileParam = WriteToDoFile(t, 4, kItems).string();
  ai.keywords.KeywordF10 = "show my list";
  ai.brain.NNExpandedFields.Translation4 = 68;
  ToDoReminder(ai);
  // More than one item is due here, yet the text stands in the register once: it is set again, not
  // appended.
  EXPECT_EQ(ai.shell.PutInText, "show my list");
  EXPECT_EQ(ai.shell.PutInText2, "show my list");
  EXPECT_EQ(ai.pipeline.ToPrint, "") << "no reply text: the reply is left alone";
}

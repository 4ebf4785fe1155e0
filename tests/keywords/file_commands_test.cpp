// The file keyword commands: writing, testing, copying and reading files from keyword cells.
#include <gtest/gtest.h>

#include "file_tools_fixture.h"
#include "keywords/file_commands.h"

namespace {

// Runs file keyword cells against real files under the home folder and checks what they leave
// behind: text on disk, the reply, event counts and status lines. A test adds a cell and runs it
// by number when the same cell must run again, or lets Run do both. The ai() state lasts through a
// test, so FileWriteOn, ToPrint and PutInText are reset by hand where an earlier run would spoil
// the next.
class FileCommandsTest : public FileToolsTest {};

TEST_F(FileCommandsTest, FileWriteWritesOncePerInput) {
  SetRQ7(5);
  const int first = AddKeyword("kwa", "filewrite", {.f8 = "first line", .f9 = "out/log.txt"});
  const int second = AddKeyword("kwb", "filewrite", {.f8 = "second line", .f9 = "out/log.txt"});
  // filewrite does not create folders, so "out" has to exist before the cells run.
  Folder("out");
  RunCell(first);
  // The first run has left FileWriteOn set, so this one writes nothing and event 66 stays at 1.
  RunCell(second);
  EXPECT_EQ(Read(Home() / "out/log.txt"), "first line\r\n");
  EXPECT_EQ(ai().shell.EventCount[66], 1);
  EXPECT_EQ(ai().pipeline.ReplyQuality, 5);
  ai().keywords.FileWriteOn = 0;   // the next input
  RunCell(second);
  EXPECT_EQ(Read(Home() / "out/log.txt"), "first line\r\nsecond line\r\n");
}

TEST_F(FileCommandsTest, FileWriteFailureIsCountedAndLogged) {
  Run("filewrite", {.f8 = "x", .f9 = "missing/folder/log.txt"});
  EXPECT_EQ(ai().shell.EventCount[67], 1);
  // The name is shown as the cell gives it, whereas filewriteinput and filewriteoutput report the
  // full path.
  EXPECT_EQ(ai().keywords.STMText, "Problem writing file: missing/folder/log.txt");
  EXPECT_EQ(ai().shell.LogFields[3], "Problem writing file: missing/folder/log.txt error...SubCreateAReply...");
}

TEST_F(FileCommandsTest, FileWriteInputAppendsOrCreatesAndReportsFailure) {
  ai().pipeline.InputSentence = "hello there";
  Write("in.txt", "old\r\n");
  // With f1 unset the line is appended, the input and f10 joined by a blank.
  Run("filewriteinput", {.f9 = "in.txt", .f10 = "tail"});
  EXPECT_EQ(Read(Home() / "in.txt"), "old\r\nhello there tail\r\n");
  ai().keywords.FileWriteOn = 0;
  // f1 = 1 starts the file afresh, so both earlier lines are gone.
  Run("filewriteinput", {.f9 = "in.txt", .f10 = "new", .f1 = 1});
  EXPECT_EQ(Read(Home() / "in.txt"), "hello there new\r\n");
  ai().keywords.FileWriteOn = 0;
  Run("filewriteinput", {.f9 = "no/such/in.txt"});
  EXPECT_EQ(LastStatus(), "KEY:        problem writing file: " + HomeText() + "no/such/in.txt");
}

TEST_F(FileCommandsTest, FileWriteOutputUsesTheLastReplyWhenThereIsNone) {
  ai().pipeline.LastSaidText = "said before";
  ai().pipeline.ToPrint = "";
  Run("filewriteoutput", {.f8 = "[", .f9 = "said.txt", .f10 = "]"});
  ai().pipeline.ToPrint = "the reply";
  // FileWriteOn is not reset here, yet the second line is still written; f8 and f10 join the reply
  // without blanks.
  Run("filewriteoutput", {.f8 = "<", .f9 = "said.txt", .f10 = ">"});
  EXPECT_EQ(Read(Home() / "said.txt"), "[said before]\r\n<the reply>\r\n");
  EXPECT_EQ(ai().keywords.CreateAReply, "");
  Run("filewriteoutput", {.f9 = "no/such/said.txt"});
  EXPECT_EQ(LastStatus(), "KEY:        problem creating file: " + HomeText() + "no/such/said.txt");
}

TEST_F(FileCommandsTest, FileExistAnswersOrQueues) {
  SetRQ7(4);
  Write("here.txt");
  struct Case {
    const char* file;
    int f1;
    const char* reply;
    const char* queued;
    // Each pairing of f1 with a present or missing file has its own event, so every count is 1
    // although none is reset.
    int event;
  };
  const Case cases[] = {
      {"here.txt", 1, "yes", "", 71},
      {"gone.txt", 1, "no", "", 72},
      {"here.txt", 0, "", "yes", 73},
      {"gone.txt", 0, "", "no", 74},
  };
  for (const Case& c : cases) {
    // Without this the "no" answered in the second case would still be there in the third, which
    // expects an empty reply.
    ai().pipeline.ToPrint = "";
    ai().shell.PutInText = "";
    Run("fileexist", {.f7 = "yes", .f8 = "no", .f9 = c.file, .f1 = c.f1});
    EXPECT_EQ(ai().pipeline.ToPrint, c.reply) << c.file << " " << c.f1;
    EXPECT_EQ(ai().shell.PutInText, c.queued) << c.file << " " << c.f1;
    EXPECT_EQ(ai().shell.EventCount[c.event], 1) << c.event;
    EXPECT_EQ(ai().pipeline.ReplyQuality, 4);
  }
}

TEST_F(FileCommandsTest, FileCopyKeepsOrReplacesAnExistingTarget) {
  Write("from.txt", "new");
  for (const int f1 : {1, 0, 2}) {
    // Rewritten on each pass, or the copy made with f1 = 0 would hide what f1 = 2 does.
    Write("to.txt", "old");
    Run("filecopy", {.f9 = "from.txt", .f10 = "to.txt", .f1 = f1});
    EXPECT_EQ(Read(Home() / "to.txt"), f1 == 1 ? "old" : "new") << f1;
  }
  // This line dates from the pass with f1 = 1, the only one that kept the target.
  EXPECT_EQ(LastStatus().rfind("KEY:        file exists, not copied: ", 0), 0u);
  Run("filecopy", {.f9 = "missing.txt", .f10 = "to2.txt"});
  EXPECT_EQ(LastStatus(), "KEY:        copy ERROR: " + HomeText() + "missing.txt");
  EXPECT_FALSE(std::filesystem::exists(Home() / "to2.txt"));
}

TEST_F(FileCommandsTest, CopyAddAndShuffleReportFailure) {
  Write("body.txt", "body\r\n");
  Run("filecopyadd", {.f7 = "head", .f8 = "foot", .f9 = "body.txt", .f10 = "whole.txt"});
  EXPECT_EQ(Read(Home() / "whole.txt"), "head\r\nbody\r\nfoot\r\n");
  Run("filecopyadd", {.f9 = "missing.txt", .f10 = "whole.txt"});
  EXPECT_EQ(LastStatus(), "KEY: FCA:   copy ERROR");

  Write("list.txt", "a\r\nb\r\nc\r\n");
  Run("fileshuffle", {.f7 = "2", .f9 = "list.txt", .f10 = "mixed.txt"});
  // Three lines go in and f7 lets two out; only the count is checked because the order is
  // shuffled.
  EXPECT_EQ(Lines(Home() / "mixed.txt").size(), 2u);
  EXPECT_EQ(LastStatus().rfind("K:          FileShuffler: 2 lines", 0), 0u) << LastStatus();
  Run("fileshuffle", {.f9 = "missing.txt", .f10 = "mixed.txt"});
  EXPECT_EQ(LastStatus().rfind("K:          FileShuffler: cannot read", 0), 0u) << LastStatus();
}

TEST_F(FileCommandsTest, FileReadSetsUpTheFeed) {
  ai().engine.SwopVar = "checkwords";
  // feed.txt is never created: the command only records the settings. f7 "0" becomes 1 and f8
  // "2.6" rounds to 3.
  Run("fileread", {.f7 = "0", .f8 = "2.6", .f9 = "feed.txt", .f10 = "77", .f11 = "CheckWords", .f1 = 1});
  const auto& an = ai().analysis;
  EXPECT_EQ(an.FileToInput, 1);
  EXPECT_EQ(an.FileReadCount, 3);
  EXPECT_EQ(an.FileToInputName, HomeText() + "feed.txt");
  EXPECT_EQ(an.FileToInputSaved, an.FileToInputName);
  EXPECT_EQ(an.FileReadF1, 1);
  EXPECT_EQ(an.OnlyOnceCell, 77);
  EXPECT_EQ(ai().engine.SwopVar, "checkwords");
  Run("fileread", {.f7 = "5", .f9 = "/abs/feed.txt"});
  EXPECT_EQ(an.FileToInput, 5);
  // An absolute name is kept as it is, without the home folder in front.
  EXPECT_EQ(an.FileToInputName, "/abs/feed.txt");
  // A cell without f11 clears the value that was still set after the first run.
  EXPECT_EQ(ai().engine.SwopVar, "");
}

TEST_F(FileCommandsTest, FileReadLineAnswersWithTheNextLine) {
  SetRQ7(3);
  Write("lines.txt", "one\r\ntwo\r\n");
  const int n = AddKeyword("kwlines", "filereadline", {.f7 = "1", .f9 = "lines.txt"});
  RunCell(n);
  EXPECT_EQ(ai().pipeline.ToPrint, "one");
  // The place in the file carries over between runs, so the same cell now answers with the second
  // line.
  RunCell(n);
  EXPECT_EQ(ai().pipeline.ToPrint, "two");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 3);
}

}  // namespace

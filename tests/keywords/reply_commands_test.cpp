// Keyword commands of the replies and the language side, run through the dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/settings_records.h"
#include "core/text.h"
#include "core/text_file.h"
#include "pipeline/say_print.h"
#include "keyword_fixture.h"
#include "shell/rq_weights.h"

namespace {

namespace fs = std::filesystem;

// Runs reply and language commands from a keyword cell through the dispatcher and checks what they
// leave behind: fields of ai(), cells of the store, the settings file, status lines and written
// pages. A test first puts weights, cells and the input sentence in place, then calls Run, or
// AddKeyword and RunCell when it needs a cell of its own. CreateAReply tells afterwards how a
// command ended: it still holds the word if the command returned at once, and is empty if the
// command cleared it. Weights live twice, in RQWeights and in the settings file, so tests that
// change them compare both.
class ReplyCommandsTest : public KeywordTest {
 protected:
  // Reads in binary mode, so the "\r\n" at the end of a written page reaches the comparison
  // unchanged.
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Weight n (1 to 28) is record 100 + n of the settings file but slot 10 + n of RQWeights: weight
  // 28 is record 128 and slot 38. The file is opened anew on each call, so the value comes from
  // the file and not from memory.
  int StoredWeight(int n) {
    return shell::SettingsFile::OpenForReading(core::SettingsFilePath(ai()))->Read(100 + n).Value;
  }
  // Changes a copy of the cell and writes it back whole, so the fields that the callback leaves
  // alone keep their values. Without PutCell the store would not see the change.
  void SetCellFields(int n, const std::function<void(brain::BrainCell&)>& change) {
    brain::BrainCell c = t.Cell(n);
    change(c);
    t.PutCell(n, c);
  }
};

TEST_F(ReplyCommandsTest, FunctionRQAnswersUnderF10AndRestoresTheWeightsAndF11) {
  AllWeights(1);
  SetWeight(7, 3);
  const std::string before = shell::RQWeightText(ai());
  bool fileDiffers = false;
  // A precondition for the last loop of this test. If file and memory agreed from the start, that
  // loop would pass even if functionrq never wrote the settings.
  for (int w = 1; w <= 28; ++w) fileDiffers = fileDiffers || StoredWeight(w) != ai().shell.RQWeights[std::size_t(10 + w)];
  ASSERT_TRUE(fileDiffers) << "the settings file holds other weights than memory";
  const int known = AddWord("hello there", 2);
  // The input sentence below is the same text as this cell's word, which gives the inner pass
  // something known to answer.
  SetCellFields(known, [](brain::BrainCell& c) { c.Translation7 = "general greeting"; });
  ai().pipeline.InputSentence = "hello there";
  // A weight text is "rq:" and one digit for each of the 28 weights, so f10 asks for 9 everywhere.
  // f11 starts with other text to show that it is overwritten.
  const int n = AddKeyword("kwrq", "functionrq", {.f10 = "rq:" + std::string(28, '9'), .f11 = "own text"});
  RunCell(n);
  EXPECT_EQ(shell::RQWeightText(ai()), before);
  EXPECT_EQ(t.Cell(n).Translation11.str(), before) << "f11 keeps the weights of before";
  for (int w = 1; w <= 28; ++w)
    EXPECT_EQ(StoredWeight(w), ai().shell.RQWeights[std::size_t(10 + w)]) << "the settings file holds them too";
  EXPECT_EQ(ai().keywords.CreateAReply, "functionrq") << "it returns";
  EXPECT_TRUE(Traced("ProcessInput")) << "the inner pass ran";
  // Memory holds the old weights again by now, so a quality of 9 can only date from the inner
  // pass.
  EXPECT_EQ(ai().pipeline.ReplyQuality, 9) << "the reply was chosen under the weights of f10, not the 1s of before";
}

TEST_F(ReplyCommandsTest, FunctionRQWithABadF10ReportsAndKeepsTheWeights) {
  AllWeights(2);
  const std::string before = shell::RQWeightText(ai());
  // "rq:99" has two digits instead of 28 and is refused. f11 still loses "mine", because it
  // receives the current weights in this case too.
  const int n = Run("functionrq", {.f10 = "rq:99", .f11 = "mine"});
  EXPECT_TRUE(Shown("RQW:        RQ number in F11 should have x numbers aborting! Cell:" + ai_text::NumText(n)));
  EXPECT_EQ(shell::RQWeightText(ai()), before);
  EXPECT_EQ(t.Cell(n).Translation11.str(), before);
}

TEST_F(ReplyCommandsTest, RQWeightsMoveBetweenF11AndTheSettings) {
  AllWeights(4);
  // rqtof11 writes to the f11 of the cell that ran it, hence the look at cell `saved`.
  const int saved = Run("rqtof11");
  EXPECT_EQ(t.Cell(saved).Translation11.str(), "rq:" + std::string(28, '4'));

  Run("setrqweights", {.f11 = "rq:" + std::string(28, '6')});
  // setrqweights and rqfromf11 take the same text from f11. Between them the checks cover memory
  // and settings file, which have to change together.
  EXPECT_EQ(shell::RQWeightText(ai()), "rq:" + std::string(28, '6'));
  EXPECT_EQ(StoredWeight(1), 6);
  Run("rqfromf11", {.f11 = "rq:" + std::string(28, '3')});
  EXPECT_EQ(StoredWeight(28), 3);

  const int bad = Run("rqfromf11", {.f11 = "rq:12"});
  EXPECT_TRUE(Shown("RQW:        RQ number in F11 should have x numbers aborting! Cell:" + ai_text::NumText(bad)));
  // The refused text must not be applied in part: all 28 weights are still the 3s of the command
  // before.
  EXPECT_EQ(shell::RQWeightText(ai()), "rq:" + std::string(28, '3'));
}

TEST_F(ReplyCommandsTest, AutoLearnChoosesTheWordByF1) {
  struct Case {
    int f1;
    std::string word, type;
  };
  ai().devices.QTFQuery = "queried";
  // The saved pattern has "-" between its words. The row for f1 6 expects "+" in their place.
  ai().replies.RASWordSaved = "cold-is-snow";
  // f1 6: the RAS pattern, its "-" made "+" by the look-up (which stops at once: f8 is empty).
  const std::vector<Case> cases = {
      {0, "queried", "B"}, {2, "seven", "#"}, {3, "eleven", "#"}, {4, "kept", "kept"}, {6, "cold+is+snow", "#"}};
  for (const Case& c : cases) {
    // Both fields are reset before each row. The row for f1 4 relies on this, as "kept" in both
    // shows that the command changed neither.
    ai().replies.LMAWord = ai().replies.LMAWordType = "kept";
    Run("autolearn", {.f7 = "seven", .f11 = "eleven", .f1 = c.f1});
    EXPECT_EQ(ai().replies.LMAWord, c.word) << c.f1;
    EXPECT_EQ(ai().replies.LMAWordType, c.type) << c.f1;
    EXPECT_EQ(ai().keywords.CreateAReply, "autolearn");
  }
  // Kept out of the table because the expected word contains the running number `made`, which is
  // known only after Run has added the cell.
  Run("autolearn", {.f1 = 1});
  EXPECT_EQ(ai().replies.LMAWord, "kw" + std::to_string(made)) << "f1 1 takes the cell word";
}

TEST_F(ReplyCommandsTest, DTLearnReturnsWhenTheInputLacksF7) {
  ai().pipeline.InputSentence = "something else";
  ai().pipeline.PreviousOutputProcess = "ST";
  const int st = AddWord("st cell", 9);
  ai().analysis.PreviousSTCellNumber = st;
  SetCellFields(st, [](brain::BrainCell& c) { c.Translation11 = "old"; });
  // f8 and f11 are a probe. If the walk went on after dtlearn, put8ininput would leave "x" in
  // PutInText, as it does in the test of expectedininput. An empty PutInText therefore proves the
  // early return.
  Run("dtlearn", {.f7 = "correct:", .f8 = "x", .f11 = "put8ininput"});
  EXPECT_EQ(t.Cell(st).Translation11.str(), "old");
  EXPECT_EQ(ai().keywords.CreateAReply, "dtlearn") << "returned at once";
  EXPECT_EQ(ai().shell.PutInText, "");
}

TEST_F(ReplyCommandsTest, DTLearnTeachesTheSentenceTypeCellOnce) {
  const int st = AddWord("st cell", 9);
  SetCellFields(st, [](brain::BrainCell& c) { c.Translation11 = "the old reply"; });
  ai().pipeline.PreviousOutputProcess = "ST";
  ai().analysis.PreviousSTCellNumber = st;
  ai().pipeline.InputSentence = "correct: the new reply ";
  // f7 is cut from the front of the input and the rest is trimmed, so "correct: the new reply "
  // teaches "the new reply". The former f11 moves to f8, and f7 is remembered as STLockKey.
  Run("dtlearn", {.f7 = "correct:"});
  EXPECT_EQ(t.Cell(st).Translation8.str(), "the old reply");
  EXPECT_EQ(t.Cell(st).Translation11.str(), "the new reply");
  EXPECT_EQ(ai().pipeline.STLockKey, "correct:");

  // The first lesson filled f8, and that blocks a second one: neither the old reply in f8 nor the
  // new one in f11 may change.
  ai().pipeline.InputSentence = "correct: another";
  Run("dtlearn", {.f7 = "correct:"});
  EXPECT_EQ(t.Cell(st).Translation8.str(), "the old reply");
  EXPECT_EQ(t.Cell(st).Translation11.str(), "the new reply") << "a filled f8 keeps the cell";
}

TEST_F(ReplyCommandsTest, DTLearnTeachesTheSentenceCodeCellOfTheLastReply) {
  const int sc = AddWord("BCD", 32);
  SetCellFields(sc, [](brain::BrainCell& c) { c.Translation11 = "BCD is the sentence code for how are you"; });
  const int other = AddWord("EFG", 32);
  SetCellFields(other, [](brain::BrainCell& c) { c.Translation11 = "a reply that ends otherwise"; });
  ai().pipeline.PreviousOutputProcess = "BD";
  // The cell to teach is found by comparing its f11 with the last reply. Case and trailing blanks
  // differ here on purpose and must not matter, while the cell with the other f11 stays as it is.
  ai().pipeline.LastOutLine = "bcd is the sentence code for HOW ARE YOU  ";
  ai().pipeline.InputSentence = "teach I am fine";
  Run("dtlearn", {.f7 = "teach"});
  EXPECT_EQ(t.Cell(sc).Translation11.str(), "I am fine");
  EXPECT_EQ(t.Cell(other).Translation11.str(), "a reply that ends otherwise");
}

TEST_F(ReplyCommandsTest, DTLearnOtherwiseTeachesThroughTheOutputBox) {
  ai().pipeline.PreviousOutputProcess = "RS";
  ai().pipeline.InputSentence = "teach a better answer";
  Type("teach a better answer");
  // No f7 is given. The input starts with the word the cell was added under, and the text after it
  // goes to the output box while the input box is emptied.
  RunCell(AddKeyword("teach", "dtlearn"));
  EXPECT_EQ(OutputBox(), "a better answer");
  EXPECT_EQ(ui().GetText(ai().shell.AiWin, pipeline::kInputBox), "");
  EXPECT_EQ(ai().keywords.CreateAReply, "");
}

TEST_F(ReplyCommandsTest, ReplySwitchesAndReplies) {
  Run("allowrepeat");
  EXPECT_EQ(ai().pipeline.AllowRepeat, 1);
  Run("alwaysansweroff");
  EXPECT_EQ(ai().pipeline.AlwaysAnswer, 0);
  EXPECT_EQ(ai().analysis.SkipRAS, 1);
  // alwaysansweroff has just set SkipRAS to 1. Without this reset the check after alwaysansweron
  // could not tell that this command sets it as well.
  ai().analysis.SkipRAS = 0;
  Run("alwaysansweron");
  EXPECT_EQ(ai().pipeline.AlwaysAnswer, 1);
  EXPECT_EQ(ai().analysis.SkipRAS, 1);
  Run("srfon");
  // Slot 10 lies just below the slots 11 to 38 of the numbered weights, so it is no part of the
  // "rq:" text.
  EXPECT_EQ(ai().shell.RQWeights[10], 1);
  Run("srfoff");
  EXPECT_EQ(ai().shell.RQWeights[10], 0);

  ai().pipeline.ToPrint = "hello there";
  Run("fullstop");
  // fullstop changes both ends of the reply: a capital at the start and a "." at the end.
  EXPECT_EQ(ai().pipeline.ToPrint, "Hello there.");

  SetWeight(7, 2);
  ai().pipeline.InputWordList = "some bad words";
  Run("showbadwords");
  EXPECT_EQ(ai().pipeline.ToPrint, "some bad words");
  // With weight 7 at 2 the quality comes out as 6, whereas showsubject takes its weight 15 over
  // unchanged (5 gives 5).
  EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
}

TEST_F(ReplyCommandsTest, ShowSubjectFallsBackToCell840) {
  SetWeight(15, 5);
  ai().analysis.SubjectText = "dogs";
  Run("showsubject");
  EXPECT_EQ(ai().pipeline.ToPrint, "dogs");
  EXPECT_EQ(ai().pipeline.ReplyQuality, 5);

  // The subject text goes first, so it has to be empty before f8 of cell 840 is used.
  ai().analysis.SubjectText.clear();
  SetCellFields(840, [](brain::BrainCell& c) { c.Translation8 = "no subject yet"; });
  Run("showsubject");
  EXPECT_EQ(ai().pipeline.ToPrint, "no subject yet");
}

TEST_F(ReplyCommandsTest, WSBShowNeedsTheBridgeRunningOnTheDirectXWindow) {
  ai().replies.WSBText = "bridge text";
  ai().replies.WSBState = 1;
  ai().shell.Switches[3] = 1;
  SetWeight(20, 1);
  ai().shell.RQWeights[5] = 0;
  ai().pipeline.ToPrint = "before";
  Run("wsbshow");
  EXPECT_EQ(ai().pipeline.ToPrint, "before");
  // The refused run must leave WSBState at 1, since the second run still needs it. Only showing
  // the text sets it to 0.
  EXPECT_EQ(ai().replies.WSBState, 1);
  ai().shell.RQWeights[5] = 1;
  Run("wsbshow");
  EXPECT_EQ(ai().pipeline.ToPrint, "bridge text");
  EXPECT_EQ(ai().replies.WSBState, 0);
}

TEST_F(ReplyCommandsTest, ExpectedInputCommandsSetTheirTestsAndClear) {
  // The command stores its own cell number and f7 as the word to wait for. It does not end the
  // walk, so the option in f11 still runs and puts f8 into PutInText.
  const int ei = Run("expectedininput", {.f7 = "yes", .f8 = "x", .f11 = "put8ininput"});
  EXPECT_EQ(ai().analysis.EICell, ei);
  EXPECT_EQ(ai().analysis.EIWord, "yes");
  EXPECT_EQ(ai().shell.EventCount[82], 1);
  EXPECT_TRUE(Shown("EI:         word expected in input, activated by TF entry: " + ai_text::NumText(ei)));
  EXPECT_EQ(ai().shell.LogFields[4], "EI:         word expected in input, activated by TF entry: " + ai_text::NumText(ei));
  EXPECT_EQ(ai().shell.PutInText, "x") << "the walk goes on to the option points";

  // Here f8 and f9 are the two texts to wait for, and the command clears CreateAReply.
  const int ei2 = Run("if8or9do10or11", {.f8 = "yes", .f9 = "no"});
  EXPECT_EQ(ai().pipeline.EI2Cell, ei2);
  EXPECT_EQ(ai().pipeline.EI2Text1, "yes");
  EXPECT_EQ(ai().pipeline.EI2Text2, "no");
  EXPECT_TRUE(Shown("EI2:       " + ai_text::NumText(ei2) + ", yes, no"));
  EXPECT_EQ(ai().keywords.CreateAReply, "");
}

TEST_F(ReplyCommandsTest, CreateHtmlWritesItsPageAndTheNextReplyWritesNone) {
  ai().shell.CreateHtmlOn = 1;
  ai_text::WriteLines(t.home() / "kw.html", {"<p><aioutput></p>"});
  ai_text::WriteLines(t.home() / "page.html", {"<b><aioutput></b>"});
  // The general page cell uses the same fields as the command: f9 names the template and f10 the
  // page to write.
  SetCellFields(pipeline::kHtmlPageCell, [](brain::BrainCell& c) {
    c.Translation9 = "page.html";
    c.Translation10 = "page_out.html";
  });
  ai().pipeline.ToPrint = "one";
  Run("createhtml", {.f9 = "kw.html", .f10 = "kw_out.html"});
  // The text is the bare "one", because the command fills the template from ToPrint without going
  // through SayPrint.
  EXPECT_EQ(ReadText(t.home() / "kw_out.html"), "<p>one</p>\r\n");

  // createhtml holds back the page of just one reply. "two" uses that up, and "three" writes
  // page_out.html again.
  pipeline::SayPrint(ai(), "two", "test");
  EXPECT_FALSE(fs::exists(t.home() / "page_out.html")) << "the reply after the command writes no page";
  pipeline::SayPrint(ai(), "three", "test");
  EXPECT_EQ(ReadText(t.home() / "page_out.html"), "<b>Three.</b>\r\n");   // SayPrint gives the full stop
}

TEST_F(ReplyCommandsTest, STTagsFillsTheTemplateOfF11) {
  ai().analysis.STOutputCodes = "";
  ai().pipeline.ToPrint = "unchanged";
  // f11 holds no tag, so it becomes the reply as it stands and replaces the earlier ToPrint.
  Run("sttags", {.f11 = "plain template"});
  EXPECT_EQ(ai().pipeline.ToPrint, "plain template");
}

}  // namespace

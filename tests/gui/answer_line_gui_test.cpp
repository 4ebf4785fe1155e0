// The answer line of the real program, used as a person uses it: a click into the line above the
// input box, a corrected answer typed there with the keyboard and Enter. The status box is read
// back through the clipboard (a click into it, Ctrl+A, Ctrl+C), and the training files the Ai
// keeps are read from its start folder.
#include <gtest/gtest.h>

#include "core/text_file.h"
#include "gui/running_program.h"
#include "support/test_ai.h"

using platform::Rect;
using namespace gui_test;

namespace {

// Before any Deeper Thought reply there is nothing to correct: Enter in the answer line says so,
// and leaves no training file the trainer cannot read.
TEST_F(ProgramOnDisplay, EnterInTheAnswerLineBeforeAnyReplyWritesNoBrokenTrainingFile) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  RunningProgram program(home);
  ASSERT_GT(program.pid(), 0);
  const auto main = MainWindowWhenStarted(program.pid());
  ASSERT_TRUE(main) << program.Log();
  const Rect w = main->place;
  const int answerX = w.left + 60, answerY = w.top + w.height - 20 - 125 + 40;
  const int statusX = w.left + 60, statusY = w.top + 60;

  // "what" and "is" are words of a new store: the corrected text has two word cells.
  wx.ClickOnScreen(answerX, answerY);
  wx.PumpFor(200);
  wx.PressCtrlKey('a');
  wx.TypeOnScreen("what is", true);

  std::string status;
  ASSERT_TRUE(wx.PumpUntil([&] {
    status = CopyText(statusX, statusY);
    return status.find("DT:") != std::string::npos;
  }, 20000)) << "the answer line's Enter reaches the learning\n" << status << "\n" << program.Log();
  wx.PumpFor(1000);   // the training, when there is one, runs on
  status = CopyText(statusX, statusY);
  EXPECT_NE(status.find("DT:         nothing learnt: no Deeper Thought reply to correct yet"), std::string::npos)
      << status;
  EXPECT_EQ(status.find("Incorrect training file format"), std::string::npos) << status;
  EXPECT_EQ(status.find("Unable to train"), std::string::npos) << status;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(home / "weights", ec)) {
    // The cells' own training files (the template of new ones, defalt.nnt, is not one).
    if (entry.path().extension() != ".nnt" || entry.path().stem() == "defalt") continue;
    for (const std::string& line : ai_text::ReadLines(entry.path()).value_or(std::vector<std::string>{}))
      EXPECT_EQ(line.size(), 19u) << entry.path() << ": \"" << line << "\"";
  }

  ASSERT_TRUE(wx.AskToClose(main->id));
  EXPECT_TRUE(program.WaitForExit(30000)) << program.Log();
}

}  // namespace

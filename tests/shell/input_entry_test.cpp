/*
 * Drives the input line of a started Ai: text is set in control 2, Enter is sent as a control
 * event, and an "IN:" status line tells whether the text was taken. The other tests cover the
 * cases around it: the pause after an edit of the output line, the two put-in slots, an input that
 * is still running, and bringing the focus back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/input_entry.h"
#include "shell/main_window.h"
#include "shell/main_window_handler.h"
#include "shell/running_ai.h"

using platform::EventKind;

namespace {

class InputEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { StartAi(t); }
  Ai& ai() { return t.ai(); }
  platform::WindowId win() { return t.ai().shell.AiWin; }
  void Type(const std::string& text) { t.platform().ui().SetText(win(), 2, text); }
  void Enter() { t.platform().ui().SendEvent({EventKind::Control, win(), 2, platform::kNotifyEnter}); }
  // Searches the status lines for an exact match, so a test must use a different text for each
  // input it wants to tell apart.
  bool Taken(const std::string& text) {
    for (const auto& line : t.StatusLines())
      if (line == "IN:         " + text) return true;
    return false;
  }
  TestAi t;
};

}  // namespace

TEST_F(InputEntryTest, EnterTakesUpToTwoHundredCharactersAtOnce) {
  const std::string ok(200, 'a');
  Type(ok);
  Enter();
  EXPECT_TRUE(Taken(ok));
  EXPECT_EQ(t.platform().ui().GetText(win(), 2), "");
  EXPECT_TRUE(t.platform().loop().TimerRunning(win(), shell::kMainTimer));

  // One character over the limit: the text is dropped, not cut, and the field is emptied just the
  // same.
  const std::string over(201, 'b');
  Type(over);
  Enter();
  EXPECT_FALSE(Taken(over));
  EXPECT_EQ(t.platform().ui().GetText(win(), 2), "");
}

TEST_F(InputEntryTest, AfterEditingTheOutputLineEnterTeachesInsteadOfTakingInput) {
  // A change in control 1 sets EditPause and stops the main timer. The next Enter only ends that
  // pause, so "hello" stays in the field.
  t.platform().ui().SendEvent({EventKind::Control, win(), 1, platform::kNotifyChange});
  EXPECT_EQ(ai().shell.EditPause, 1);
  EXPECT_FALSE(t.platform().loop().TimerRunning(win(), shell::kMainTimer));
  Type("hello");
  Enter();
  EXPECT_EQ(ai().shell.EditPause, 0);
  EXPECT_TRUE(t.platform().loop().TimerRunning(win(), shell::kMainTimer));
  EXPECT_FALSE(Taken("hello"));
  EXPECT_EQ(t.platform().ui().GetText(win(), 2), "hello");
}

TEST_F(InputEntryTest, ThirdPutInReplacesTheSecond) {
  // No time passes between the calls, so no tick empties a slot: "one" fills the first, "two" the
  // second, and "three" can only overwrite the second.
  PutInInput(ai(), "one");
  PutInInput(ai(), "two");
  PutInInput(ai(), "three");
  EXPECT_EQ(ai().shell.PutInText, "one");
  EXPECT_EQ(ai().shell.PutInText2, "three");
  const auto lines = t.StatusLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PUT: IN:    not taken, a newer input took its place: two"), lines.end())
      << "the lost text is named";
  PutInInput(ai(), std::string(300, 'x'));
  EXPECT_EQ(ai().shell.PutInText2.size(), 254u) << "a put-in slot holds 254 characters";
}

TEST_F(InputEntryTest, EnterDuringARunningInputWaits) {
  // While this is set, Enter leaves the text in the field, and it is the main tick that picks it
  // up later.
  ai().pipeline.InputBusy = 1;
  Type("second");
  Enter();
  EXPECT_EQ(t.platform().ui().GetText(win(), 2), "second");
  EXPECT_FALSE(Taken("second"));
  ai().pipeline.InputBusy = 0;
  t.Advance(6000);   // seen unchanged on one tick, taken on the next
  EXPECT_TRUE(Taken("second"));
}

TEST_F(InputEntryTest, SetInputFocusRestoresFromTheTrayOrOpensTheFocusScript) {
  ai().shell.SendToTrayOn = 1;
  shell::SendToTray(ai());
  shell::SetInputFocus(ai());
  EXPECT_EQ(ai().shell.WindowHidden, 0);
  EXPECT_TRUE(t.platform().ui().IsVisible(win()));
  EXPECT_TRUE(t.platform().recordedPrograms().requests.empty());

  // The window is visible by now, so the call turns to the script, which the Firewall blocks. The
  // request list only grows, so the single entry at the end belongs to the last call.
  ai().shell.Firewall = 1;
  shell::SetInputFocus(ai());
  EXPECT_TRUE(t.platform().recordedPrograms().requests.empty());

  ai().shell.Firewall = 0;
  shell::SetInputFocus(ai());
  const auto& requests = t.platform().recordedPrograms().requests;
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].open);
  EXPECT_EQ(requests[0].path, t.home() / "scripts/SetFocus.aut");
}

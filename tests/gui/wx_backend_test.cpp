// The GUI backend on a real (virtual) display: windows, controls, events, timers, pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/network_state.h"
#include "platform/wx/wx_platform.h"

using namespace platform;

namespace {

// Collects the events a window sends, so a test can look through them after pumping. The handler
// keeps this object's address, so a recorder must not be copied or moved while its window can
// still send events.
struct Recorder {
  std::vector<Event> events;
  EventHandler Handler() {
    return [this](const Event& e) { events.push_back(e); };
  }
  // Matches kind, control and code together, anywhere in the history. Neither order nor repeats
  // are checked, so tests that need a number of ticks count over the events themselves.
  bool Saw(EventKind kind, int control, int code) const {
    for (const auto& e : events)
      if (e.kind == kind && e.control == control && e.code == code) return true;
    return false;
  }
};

class WxBackend : public ::testing::Test {
 protected:
  // Must stay the first member: the two references below are taken from it as the fixture is
  // built. GoogleTest builds a new fixture for each test, so scripted answers and recorded menus
  // do not carry over.
  WxPlatform wx{WxOptions{.unattended = true}};
  Ui& ui = wx.ui();
  EventLoop& loop = wx.loop();
};

TEST_F(WxBackend, EnterInAnEditBoxReachesTheHandlerAndStaysOutOfTheText) {
  Recorder rec;
  const WindowId w = ui.OpenWindow({"Typing", {20, 20, 400, 200}}, rec.Handler());
  // A multi-line box would ordinarily take Enter as a line break. The exact text comparison below
  // would show one.
  ui.AddControl(w, {2, ControlKind::MultiLineEdit, {10, 10, 300, 40}, "", kStyleReportEnter});
  ui.AddControl(w, {5, ControlKind::Button, {10, 60, 40, 24}, "OK"});
  wx.PumpFor(300);
  wx.TypeInto(w, 2, "dog is a noun", true);
  EXPECT_EQ(ui.GetText(w, 2), "dog is a noun");
  EXPECT_TRUE(rec.Saw(EventKind::Control, 2, kNotifyEnter));
  EXPECT_TRUE(rec.Saw(EventKind::Control, 2, kNotifyChange));
}

TEST_F(WxBackend, TextsCrossAsCodePage1252) {
  const WindowId w = ui.OpenWindow({"Texts", {20, 20, 300, 100}}, nullptr);
  ui.AddControl(w, {1, ControlKind::Edit, {5, 5, 200, 24}});
  // The space after each escape also ends it: a hex escape takes in all hex digits that follow, so
  // "\x805" would be read as one number. Neither byte is valid UTF-8 here, so text passed on as
  // UTF-8 would not come back the same.
  const std::string text = "caf\xe9 \x80 5";   // e-acute and the euro sign in code page 1252
  ui.SetText(w, 1, text);
  EXPECT_EQ(ui.GetText(w, 1), text);
}

TEST_F(WxBackend, TimersRepeatAndStop) {
  Recorder rec;
  const WindowId w = ui.OpenWindow({"Timers", {20, 20, 200, 100}}, rec.Handler());
  loop.SetTimer(w, 1, 20);
  EXPECT_TRUE(loop.TimerRunning(w, 1));
  wx.PumpFor(300);
  loop.KillTimer(w, 1);
  EXPECT_FALSE(loop.TimerRunning(w, 1));
  int ticks = 0;
  for (const auto& e : rec.events) ticks += e.kind == EventKind::Timer && e.control == 1;
  // Some 15 ticks fit into 300 ms at 20 ms each. Asking for only three leaves room for a slow
  // machine.
  EXPECT_GE(ticks, 3);
  // Nothing is pumped between stopping the timer and this count, so a higher count after the next
  // 100 ms could only come from a timer that still runs.
  const int before = ticks;
  wx.PumpFor(100);
  ticks = 0;
  for (const auto& e : rec.events) ticks += e.kind == EventKind::Timer && e.control == 1;
  EXPECT_EQ(ticks, before);
}

// A timer tells its period and the time left; resumed with a shorter first period, it fires after
// that and then with its own period.
TEST_F(WxBackend, ATimerTellsItsTimeLeftAndResumesWithIt) {
  Recorder rec;
  const WindowId w = ui.OpenWindow({"Timers", {20, 20, 200, 100}}, rec.Handler());
  EXPECT_FALSE(loop.TimeLeft(w, 3));
  loop.SetTimer(w, 3, 10'000);
  const auto left = loop.TimeLeft(w, 3);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->periodMs, 10'000);
  EXPECT_GT(left->leftMs, 9'000);
  EXPECT_LE(left->leftMs, 10'000);
  // The arguments are the period, 400 ms, and the first wait, 40 ms. One tick comes at about 40 ms
  // and the next is due at about 440, so the 200 ms pump sees exactly one and leaves roughly 240
  // ms. Had 40 become the period, about five ticks would be counted; had the old 10 s wait stayed,
  // none.
  loop.ResumeTimer(w, 3, 400, 40);
  wx.PumpFor(200);
  int ticks = 0;
  for (const auto& e : rec.events) ticks += e.kind == EventKind::Timer && e.control == 3;
  EXPECT_EQ(ticks, 1) << "the first period, then the timer's own";
  ASSERT_TRUE(loop.TimeLeft(w, 3));
  EXPECT_EQ(loop.TimeLeft(w, 3)->periodMs, 400);
  EXPECT_GT(loop.TimeLeft(w, 3)->leftMs, 100);
  loop.KillTimer(w, 3);
  EXPECT_FALSE(loop.TimeLeft(w, 3));
}

TEST_F(WxBackend, WorkPostedFromAnotherThreadRunsOnTheLoop) {
  const WindowId w = ui.OpenWindow({"Posted", {20, 20, 200, 100}}, nullptr);
  loop.SetTimer(w, 1, 1000);   // something to wait for, should the post be missed
  std::atomic<bool> ran{false};
  std::thread other([&] { loop.Post([&] { ran = true; }); });
  // Joined before the wait, so the work is already queued when the loop starts waiting. A missed
  // post would let the 1000 ms timer end the wait with the flag still false.
  other.join();
  EXPECT_TRUE(loop.WaitEvent());
  EXPECT_TRUE(ran);
}

TEST_F(WxBackend, CloseBoxAsksTheHandlerInsteadOfClosing) {
  Recorder rec;
  const WindowId w = ui.OpenWindow({"Close", {20, 20, 200, 100}}, rec.Handler());
  wx.PumpFor(100);
  // Control and code keep their zero defaults, which is what the check below looks for. The
  // recorder only notes the request, so the window must still exist until CloseWindow is called.
  ui.SendEvent(Event{EventKind::Close, w});
  EXPECT_TRUE(rec.Saw(EventKind::Close, 0, 0));
  EXPECT_TRUE(ui.WindowExists(w));
  ui.CloseWindow(w);
  EXPECT_FALSE(ui.WindowExists(w));
}

TEST_F(WxBackend, MessageBoxesAreAnsweredWithoutShowing) {
  // The scripted answer serves one box only. The second box has no script left and gets kIdOk.
  wx.ScriptMessageBoxAnswer(kIdNo);
  EXPECT_EQ(ui.MessageBox("Sure?", "Question", kMbYesNo), kIdNo);
  EXPECT_EQ(ui.MessageBox("Done", "Note", kMbOk), kIdOk);
  ASSERT_EQ(wx.MessageBoxes().size(), 2u);
  EXPECT_EQ(wx.MessageBoxes()[0].title, "Question");
}

TEST_F(WxBackend, ClearedBackgroundShowsOnScreen) {
  const WindowId w = ui.OpenWindow({"Colours", {20, 20, 200, 120}, true, 0, 0}, nullptr);
  ui.ClearWindow(w, {10, 20, 200});
  // The result is not checked here: after a timeout the pixel is read again below, and the failure
  // then shows the colour actually found.
  wx.PumpUntil([&] { return wx.PixelAt(w, 100, 60) == Colour{10, 20, 200}; }, 3000);
  const Colour c = wx.PixelAt(w, 100, 60);
  EXPECT_EQ(c, (Colour{10, 20, 200}));
}

}  // namespace

namespace {

TEST_F(WxBackend, PopupMenuPickReachesTheHandlerAsAMenuEvent) {
  Recorder rec;
  const WindowId w = ui.OpenWindow({"Menu", {20, 20, 200, 100}}, rec.Handler());
  const std::vector<MenuItem> items = {{305, "Ai"}, {0, ""}, {308, "Restore"}, {310, "Exit"}};
  // Has to be scripted before PopupMenu, which delivers the pick before it returns: no pump stands
  // between that call and the check.
  wx.ScriptMenuPick(308);
  ui.PopupMenu(w, items);
  EXPECT_TRUE(rec.Saw(EventKind::Menu, 308, 0));
  ui.PopupMenu(w, items);   // unattended: closed without a pick
  ASSERT_EQ(wx.Menus().size(), 2u);
  EXPECT_EQ(wx.Menus()[1].picked, 0);
  EXPECT_EQ(wx.Menus()[1].items, items);
}

TEST_F(WxBackend, FileRequesterAnswersFromTheScriptOrCancels) {
  const WindowId w = ui.OpenWindow({"Files", {20, 20, 200, 100}}, nullptr);
  // Used up by the first requester. The second one finds no script and returns an empty string,
  // which stands for a cancel.
  wx.ScriptRequesterAnswer("/tmp/a.nnt");
  EXPECT_EQ(ui.FileRequester(w, "Save Training Data", "NNE Training File (*.nnt)|*.nnt", "/tmp", true), "/tmp/a.nnt");
  EXPECT_EQ(ui.FileRequester(w, "Find File", "Any file (*.*)|*.*||", "/", false), "");
  ASSERT_EQ(wx.Requesters().size(), 2u);
  EXPECT_TRUE(wx.Requesters()[0].save);
  EXPECT_EQ(wx.Requesters()[1].title, "Find File");
}

TEST_F(WxBackend, ProgressBarAndSliderKeepTheirRange) {
  const WindowId w = ui.OpenWindow({"Ranges", {20, 20, 300, 100}}, nullptr);
  ui.AddControl(w, {1, ControlKind::ProgressBar, {87, 10, 240, 20}});
  ui.AddControl(w, {2, ControlKind::Slider, {10, 40, 200, 30}});
  ui.AddControl(w, {3, ControlKind::ScrollBar, {10, 75, 200, 16}});
  ui.SetRange(w, 1, 0, 300);
  ui.SetValue(w, 1, 150);
  EXPECT_EQ(ui.GetValue(w, 1), 150);
  ui.SetValue(w, 1, 900);
  EXPECT_EQ(ui.GetValue(w, 1), 300) << "held at the top of the range";
  ui.SetRange(w, 2, -50, 50);
  ui.SetValue(w, 2, -20);
  EXPECT_EQ(ui.GetValue(w, 2), -20);
  // The range starts above zero, and the value must still read back as 15, not as an offset from
  // 10.
  ui.SetRange(w, 3, 10, 20);
  ui.SetValue(w, 3, 15);
  EXPECT_EQ(ui.GetValue(w, 3), 15);
}

TEST_F(WxBackend, ListsHoldTheirItemsAndSelection) {
  const WindowId w = ui.OpenWindow({"Lists", {20, 20, 300, 200}}, nullptr);
  const std::vector<std::string> items = {"one", "two", "thr\xe9"};
  // The three kinds take the same number in turn, and the same item and selection calls must work
  // for each of them.
  for (const auto kind : {ControlKind::ListBox, ControlKind::ComboBox, ControlKind::ListView}) {
    ui.AddControl(w, {7, kind, {10, 10, 200, 100}});
    ui.SetItems(w, 7, items);
    EXPECT_EQ(ui.GetItems(w, 7), items);
    ui.SetValue(w, 7, 1);
    EXPECT_EQ(ui.GetValue(w, 7), 1);
  }
}

}  // namespace

namespace {

TEST_F(WxBackend, MainLoopWaitsForTimerTicksUntilTheHandlerStopsIt) {
  int ticks = 0;
  bool run = true;
  WindowId w = 0;
  w = ui.OpenWindow({"Loop", {20, 20, 200, 100}}, [&](const Event& e) {
    if (e.kind == EventKind::Timer && ++ticks == 3) run = false;
  });
  loop.SetTimer(w, 1, 30);
  // The body is empty because WaitEvent does the dispatching. The flag is tested before each wait,
  // so no further wait starts once the third tick has cleared it.
  while (run && loop.WaitEvent()) {
  }
  EXPECT_EQ(ticks, 3);
  loop.Quit();
  // Timer 1 is still set at this point, so the false result comes from Quit and not from a lack of
  // things to wait for.
  EXPECT_FALSE(loop.WaitEvent()) << "nothing is dispatched after Quit";
}

TEST_F(WxBackend, PumpingInsideATickServesOtherTimersButNeverTheSameOne) {
  int outer = 0, inner = 0, nested = 0;
  bool inOuter = false;
  // Declared before the window is opened because the handler captures it by reference and needs
  // the real number to stop timer 1.
  WindowId w = 0;
  w = ui.OpenWindow({"Pump", {20, 20, 200, 100}}, [&](const Event& e) {
    if (e.kind != EventKind::Timer) return;
    if (e.control == 2) {
      ++inner;
      return;
    }
    // The flag is true only while the first tick pumps, so this counts a timer 1 tick that arrives
    // inside another one.
    if (inOuter) ++nested;
    ++outer;
    inOuter = true;
    wx.PumpFor(300);   // long work that pumps at fixed points
    inOuter = false;
    // Stopped only after the pump. Stopping it earlier would leave nothing that could nest, and
    // not stopping it would let further ticks raise the outer count above one.
    loop.KillTimer(w, 1);
  });
  loop.SetTimer(w, 1, 20);
  loop.SetTimer(w, 2, 20);
  wx.PumpFor(600);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(nested, 0);
  EXPECT_GE(inner, 5) << "timer 2 kept firing while timer 1's tick pumped";
}

}  // namespace

namespace {

TEST_F(WxBackend, MenuBarPicksReachTheHandler) {
  Recorder rec;
  const WindowId w = ui.OpenWindow({"Menus", {20, 20, 300, 200}}, rec.Handler());
  ui.SetMenuBar(w, {{"Window", {{1, "Close"}, {0, ""}, {2, "Large"}}}});
  wx.PumpFor(100);
  EXPECT_TRUE(wx.PickMenuBarItem(w, 1));
  EXPECT_TRUE(rec.Saw(EventKind::Menu, 1, 0));
  // An empty list removes the menu bar, so the same pick that worked above must now return false.
  ui.SetMenuBar(w, {});
  EXPECT_FALSE(wx.PickMenuBarItem(w, 1)) << "the menu bar is gone";
}

}  // namespace

TEST_F(WxBackend, ProgramsStartForRealAndTheConnectionLightFollowsTheMachine) {
  // Under the window toolkit, as on the terminal, a cell's run command starts a real process.
  const auto marker = std::filesystem::temp_directory_path() / ("ai-wx-start-" + std::to_string(::getpid()));
  // A file left by an earlier run with the same process number would otherwise pass for the new
  // one.
  std::filesystem::remove(marker);
  ASSERT_TRUE(wx.programs().Start("/usr/bin/touch", {marker.string()}));
  // The program runs as a process of its own, so its file may appear some time after Start
  // returns. The loop looks up to 200 times, 10 ms apart, about two seconds in all.
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) wx.PumpFor(10);
  EXPECT_TRUE(std::filesystem::exists(marker));
  std::filesystem::remove(marker);
  // An empty list shows that the request was carried out and not merely recorded.
  EXPECT_TRUE(wx.recordedPrograms().requests.empty());

  // Compared with the machine's own default route instead of a fixed answer, so the test holds
  // with or without a network.
  EXPECT_EQ(wx.InternetConnected(), platform::HasDefaultRoute());
}

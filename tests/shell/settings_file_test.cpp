/*
 * Checks how settings travel between the settings dialog, the registers of a running Ai and a file
 * of fixed-size records. The dialog's control ids double as record numbers, which ties a control
 * to the record it edits. Tests that need an exact stored value write a whole file first,
 * overwrite single records and then load. To see what survives a restart, they build a second Ai
 * on the same platform and home folder, which can learn the values only from the file.
 */
#include "shell/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <fstream>
#include <iterator>

#include "shell/rq_weights.h"
#include "shell/running_ai.h"
#include "support/test_ai.h"

using namespace shell;

namespace {

// Binary mode keeps every byte as stored, zero bytes included, so offsets in the string are
// offsets in the file. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

SettingsRecord RecordOf(TestAi& t, int n) { return SettingsFile::OpenForReading(SettingsFilePath(t.ai()))->Read(n); }

// A settings dialog with a check box or an edit box at every record it edits.
platform::WindowId MakeDialog(TestAi& t) {
  auto& ui = t.platform().ui();
  const auto d = ui.OpenWindow({"Settings", {0, 0, 600, 400}, false}, nullptr);
  for (int id : {6, 8, 10, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 90, 91, 92, 94, 95,
                 96, 98, 99, 100, 210, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 225})
    ui.AddControl(d, {id, platform::ControlKind::CheckBox});
  for (int id : {31, 33, 34, 35, 37, 40, 41, 42, 43, 46, 47}) ui.AddControl(d, {id, platform::ControlKind::Edit});
  // SaveSettings works on the dialog named here; while none is set, a save writes nothing, as a
  // later test shows.
  t.ai().shell.SettingsDialog = d;
  return d;
}

}  // namespace

TEST(SettingsFile, RecordLayoutIsValueThenText) {
  TestAi t;
  ASSERT_TRUE(StoreSettingsValues(t.ai(), {{101, 0x01020304}}));
  ASSERT_TRUE(StoreSettingsTexts(t.ai(), {{101, "abc"}, {3, " 120"}}));
  const std::string bytes = ReadAll(SettingsFilePath(t.ai()));
  // A record is 260 bytes, a 4-byte value and then 256 bytes of text, and record n starts at (n -
  // 1) * 260. The file grows only as far as the highest record written, here 101, which gives
  // 26,260 bytes.
  ASSERT_EQ(bytes.size(), 101u * 260);
  // The value is stored low byte first. The literal is split because a hex escape takes in all hex
  // digits that follow it, and a, b and c are such digits; the explicit length keeps the zero byte
  // at the end.
  EXPECT_EQ(bytes.substr(100 * 260, 8), std::string("\x04\x03\x02\x01" "abc\0", 8)) << "the text keeps its value";
  EXPECT_EQ(bytes.substr(2 * 260, 9), std::string("\0\0\0\0 120\0", 9));
  EXPECT_EQ(bytes[260], 0) << "records never written read as zero bytes";
}

TEST(SettingsFile, CreatedReadableByItsOwnerOnly) {
  TestAi t;
  ASSERT_TRUE(StoreSettingsTexts(t.ai(), {{33, "secret"}}));
  struct stat st {};
  ASSERT_EQ(::stat(SettingsFilePath(t.ai()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsFile, LongTextIsCutToTheField) {
  TestAi t;
  WriteAllSettings(t.ai());   // a complete file: a partial one is taken as damaged
  // The 256-byte field needs one byte for the closing zero, so 300 characters become 255 in the
  // file; the register then drops one more.
  StoreSettingsTexts(t.ai(), {{37, std::string(300, 'n')}});
  EXPECT_EQ(RecordOf(t, 37).text().size(), 255u);
  LoadSettings(t.ai());
  EXPECT_EQ(t.ai().shell.AiName.size(), 254u) << "a register holds at most 254 characters";
}

TEST(LoadSettings, FreshStartFolderGetsACompleteFileWithTheDefaultWeights) {
  TestAi t;
  LoadSettings(t.ai());
  const auto path = SettingsFilePath(t.ai());
  ASSERT_TRUE(std::filesystem::exists(path));
  // 225 records of 260 bytes: a complete file runs through record 225, the highest id in the
  // dialog.
  EXPECT_EQ(std::filesystem::file_size(path), 58'500u);
  const auto defaults = *ParseRQWeights(kRQDefaultsText);
  // Weight n lives in record 100 + n and in register slot 10 + n: weight 1 is record 101 and slot
  // 11, weight 28 is record 128 and slot 38.
  for (int n = 1; n <= 28; ++n) {
    EXPECT_EQ(RecordOf(t, 100 + n).Value, defaults[std::size_t(n - 1)]) << "weight " << n;
    EXPECT_EQ(t.ai().shell.RQWeights[std::size_t(10 + n)], defaults[std::size_t(n - 1)]) << "weight " << n;
  }
  EXPECT_EQ(RQWeightText(t.ai()), "rq:4321423241000322420003332240");
  EXPECT_EQ(RecordOf(t, 34).text(), "3000");
  EXPECT_EQ(t.ai().shell.ShowStatsOn, 0);
  EXPECT_EQ(t.ai().shell.ImageWindowShown, 0);

  Ai next(t.platform(), t.home());   // the next start reads what the first one wrote
  LoadSettings(next);
  EXPECT_EQ(RQWeightText(next), "rq:4321423241000322420003332240");
  EXPECT_EQ(next.shell.TimerLength, 3000);
  EXPECT_EQ(next.shell.WinWidth, 630);
  EXPECT_EQ(next.shell.WinHeight, 240);
}

TEST(LoadSettings, ClampsWindowSizeAndTimerLength) {
  struct Case { const char *width, *height, *timer; int wantWidth, wantHeight, wantTimer; };
  // Each value is judged by itself and falls back to its default, not to the nearest limit: width
  // 199 gives 630, not 200, and height 2001 gives 240, not 2000. The edges 200 and 2000 for the
  // width, 40 and 2000 for the height and 500 for the timer are still accepted.
  const Case cases[] = {
      {" 199", " 2001", " 400", 630, 240, 3000},
      {" 200", " 40", " 500", 200, 40, 500},
      {" 2000", " 39", "", 2000, 240, 3000},
      {"abc", " 2000", " 1200", 630, 2000, 1200},
  };
  for (const auto& c : cases) {
    TestAi t;
    WriteAllSettings(t.ai());   // a complete file: a partial one is taken as damaged
    StoreSettingsTexts(t.ai(), {{44, c.width}, {45, c.height}, {34, c.timer}});
    LoadSettings(t.ai());
    EXPECT_EQ(t.ai().shell.WinWidth, c.wantWidth) << c.width;
    EXPECT_EQ(t.ai().shell.WinHeight, c.wantHeight) << c.height;
    EXPECT_EQ(t.ai().shell.TimerLength, c.wantTimer) << c.timer;
  }
}

TEST(LoadSettings, StoredPositionMinusFourKeepsTheWindowWhereItIs) {
  TestAi t;
  auto& sh = t.ai().shell;
  sh.WinLeft = 70;
  sh.WinTop = 80;
  WriteAllSettings(t.ai());
  // -4 as the left position holds back both coordinates: the 12 stored for the top is ignored too,
  // so 70 and 80 stay.
  StoreSettingsTexts(t.ai(), {{38, "-4"}, {39, " 12"}});
  LoadSettings(t.ai());
  EXPECT_EQ(sh.WinLeft, 70);
  EXPECT_EQ(sh.WinTop, 80);
  StoreSettingsTexts(t.ai(), {{38, " 15"}, {39, " 25"}});
  LoadSettings(t.ai());
  EXPECT_EQ(sh.WinLeft, 15);
  EXPECT_EQ(sh.WinTop, 25);
  // An empty text is no such marker: it reads as 0 and overwrites the position.
  StoreSettingsTexts(t.ai(), {{38, ""}, {39, ""}});
  LoadSettings(t.ai());
  EXPECT_EQ(sh.WinLeft, 0);
  EXPECT_EQ(sh.WinTop, 0);
}

TEST(LoadSettings, ByteSettingsTakeTheLowByte) {
  TestAi t;
  WriteAllSettings(t.ai());
  // 0x101 and 0x201 both have the low byte 1, so the byte registers end up as 1. Record 111 is
  // weight 11, which lands in slot 21.
  StoreSettingsValues(t.ai(), {{22, 0x101}, {28, 0x201}, {111, 12}, {213, 1}, {2, 0x101}});
  LoadSettings(t.ai());
  EXPECT_EQ(t.ai().shell.LogOn, 1);
  EXPECT_EQ(t.ai().shell.UseK8055, 1);
  EXPECT_EQ(t.ai().shell.RQWeights[21], 12) << "no range test on load";
  EXPECT_EQ(t.ai().shell.Switches[4], 1);
  EXPECT_EQ(t.ai().shell.InputBoxFocus, 0x101) << "record 2 is a whole int32";
}

TEST(SaveSettings, RoundTripGivesTheSameRegisters) {
  TestAi t;
  auto& ui = t.platform().ui();
  const auto d = MakeDialog(t);
  for (int id : {8, 12, 16, 22, 23, 24, 25, 90, 92, 96, 100, 213, 220, 225}) ui.SetChecked(d, id, true);
  const std::pair<int, const char*> texts[] = {{31, " 20"}, {33, "rx-pass"}, {34, " 2500"}, {35, " 12"},
                                               {37, "Ada"}, {40, "tx-pass"}, {41, "127.0.0.1"}, {42, " 5000"},
                                               {43, "127.0.0.2"}, {46, " 7"}, {47, " 60"}};
  for (const auto& [id, text] : texts) ui.SetText(d, id, text);
  // The pattern 1 to 9, 0, 1 and so on differs between neighbours, so weights shifted by one
  // record would show in the comparison below.
  for (int n = 1; n <= 28; ++n) t.ai().shell.RQWeights[std::size_t(10 + n)] = std::uint8_t(n % 10);
  SaveSettings(t.ai());
  EXPECT_EQ(std::filesystem::file_size(SettingsFilePath(t.ai())), 58'500u);

  const auto& saved = t.ai().shell;
  Ai loaded(t.platform(), t.home());
  LoadSettings(loaded);
  const auto& sh = loaded.shell;
  EXPECT_EQ(sh.CloseToTray, 1);
  EXPECT_EQ(sh.Firewall, 1);
  EXPECT_EQ(sh.CreateHtmlOn, 1);
  EXPECT_EQ(sh.LogOn, 1);
  EXPECT_EQ(sh.LogScroll, 1);
  EXPECT_EQ(sh.NoOutput, 0);
  EXPECT_EQ(sh.UseMessageBoxes, 1);
  EXPECT_EQ(sh.ShowStatsOn, 1);
  EXPECT_EQ(sh.ImageWindowShown, 1);
  EXPECT_EQ(sh.RQWeights, saved.RQWeights);
  EXPECT_EQ(sh.Switches, saved.Switches);
  EXPECT_EQ(sh.Switches[4], 1);
  EXPECT_EQ(sh.RQWeights[2], 1);
  using TextRegister = std::string ShellRegisters::*;
  for (const TextRegister text :
       std::initializer_list<TextRegister>{&ShellRegisters::TimerLoopText, &ShellRegisters::UDPRXPassword, &ShellRegisters::TimerLengthText,
        &ShellRegisters::STMLengthText, &ShellRegisters::AiName, &ShellRegisters::UDPTXPassword,
        &ShellRegisters::UDPTXIP, &ShellRegisters::UDPPortText, &ShellRegisters::UDPLocalIP,
        &ShellRegisters::TrackText, &ShellRegisters::MaxNNGenerations})
    EXPECT_EQ(sh.*text, saved.*text);
  EXPECT_EQ(sh.AiName, "Ada");
  EXPECT_EQ(sh.TimerLength, 2500);
  EXPECT_EQ(sh.TrackNumber, 7);
  EXPECT_EQ(sh.InputBoxFocus, 0);
  // The window records have no control: a save leaves them empty, which loads as the defaults.
  EXPECT_EQ(sh.WinWidth, 630);
  EXPECT_EQ(sh.WinHeight, 240);
  EXPECT_EQ(sh.WinLeft, 0);
}

// A timer length from the dialog is taken as it is, 400 too, until the next start floors it at
// load; only one below 1 ms falls back to 3000.
TEST(SaveSettings, TimerLengthIsTakenAsWrittenAndShortTermMemoryIsKeptInRange) {
  struct Case { const char *timer, *stm; int wantTimer, wantStm, wantAtStart; };
  // The short-term memory length moves to the nearest limit, 1 to 2 and 500 to 99, while a timer
  // length of 0 falls back to 3000. A timer length of 400 or 1 holds for this session, but lies
  // under the 500 that a load asks for, so the next start gives 3000.
  for (const auto& c : {Case{" 400", " 1", 400, 2, 3000}, Case{" 0", " 500", 3000, 99, 3000},
                        Case{" 800", " 30", 800, 30, 800}, Case{" 1", " 30", 1, 30, 3000}}) {
    TestAi t;
    const auto d = MakeDialog(t);
    t.platform().ui().SetText(d, 34, c.timer);
    t.platform().ui().SetText(d, 35, c.stm);
    SaveSettings(t.ai());
    EXPECT_EQ(t.ai().shell.TimerLength, c.wantTimer) << c.timer;
    EXPECT_EQ(t.ai().analysis.STMLength, c.wantStm) << c.stm;
    Ai next(t.platform(), t.home());
    LoadSettings(next);
    EXPECT_EQ(next.shell.TimerLength, c.wantAtStart) << c.timer;
  }
}

TEST(SaveSettings, AppliesBoardSwitchesAtTheNextStartAndRestartsTheTimer) {
  TestAi t;
  auto& ui = t.platform().ui();
  const auto d = MakeDialog(t);
  const auto main = ui.OpenWindow({"Ai", {0, 0, 630, 240}}, nullptr);
  t.ai().shell.AiWin = main;
  ui.SetChecked(d, 28, true);
  ui.SetText(d, 34, " 1000");
  SaveSettings(t.ai());
  EXPECT_EQ(t.ai().shell.PendingNotice, "Restart the Ai for settings to take effect...");
  EXPECT_EQ(t.ai().shell.UseK8055, 1);
  EXPECT_TRUE(t.platform().loop().TimerRunning(main, 1));
}

// A switch between the normal and the small display rebuilds the main window: timers 2 to 11 go
// over to the new window with the time they had left, so a delayed input still comes.
TEST(SaveSettings, TheMainWindowsTimersSurviveASwitchOfTheDisplay) {
  TestAi t;
  StartAi(t, {});
  auto& sh = t.ai().shell;
  auto& loop = t.platform().loop();
  auto& ui = t.platform().ui();
  sh.Timer5Text = "what is dog";
  sh.Timer5Countdown = 15'000;   // as "f8toinputf10millisec" sets it: the main tick's later stand-in
  loop.SetTimer(sh.AiWin, 5, 15'000);
  loop.SetTimer(sh.AiWin, 7, 4'000);
  // One second passes before the switch so that the time left, 14,000 and 3,000, differs from the
  // period. A timer merely set afresh in the new window would have its full period left.
  t.Advance(1'000);
  const platform::WindowId before = sh.AiWin;
  // Box 6 is checked and then cleared, so the timers are handed over twice, to the small display
  // and back.
  for (const bool small : {true, false}) {
    ui.SetChecked(sh.SettingsDialog, 6, small);
    SaveSettings(t.ai());
    ASSERT_EQ(sh.CheckBox6, small ? 1 : 0);
  }
  ASSERT_NE(sh.AiWin, before) << "the window was rebuilt";
  const auto five = loop.TimeLeft(sh.AiWin, 5), seven = loop.TimeLeft(sh.AiWin, 7);
  ASSERT_TRUE(five);
  ASSERT_TRUE(seven);
  EXPECT_EQ(five->leftMs, 14'000);
  EXPECT_EQ(five->periodMs, 15'000);
  EXPECT_EQ(seven->leftMs, 3'000);
  EXPECT_EQ(seven->periodMs, 4'000);
  // Only lines shown after the switches may count, and 14,000 ms is exactly what timer 5 had left.
  t.ClearStatusLines();
  t.Advance(14'000);
  bool fired = false;
  for (const auto& line : t.StatusLines()) fired = fired || line == "TMR: NO: 5  at 0, to input: what is dog";
  EXPECT_TRUE(fired);
}

TEST(SaveSettings, WithoutTheDialogNothingIsWritten) {
  TestAi t;
  t.ai().shell.LogOn = 1;
  SaveSettings(t.ai());
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath(t.ai())));
  EXPECT_EQ(t.ai().shell.LogOn, 1);
}

TEST(SaveSettings, ANewPeerAddressRestartsTheLink) {
  TestAi t;
  auto& ui = t.platform().ui();
  const auto d = MakeDialog(t);
  SaveSettings(t.ai());
  // The first save has closed the link already; setting the state by hand gives the later saves
  // something to reset.
  t.ai().devices.UDPState = 2;
  EXPECT_EQ(t.ai().devices.UDPErrorSkip, 1) << "UDP off: the link was closed once";

  SaveSettings(t.ai());
  EXPECT_EQ(t.ai().devices.UDPState, 2) << "nothing changed";
  // The lines were not cleared in between, so this covers the first save as well: neither showed a
  // status line.
  EXPECT_TRUE(t.StatusLines().empty());

  ui.SetText(d, 41, "127.0.0.9");
  SaveSettings(t.ai());
  EXPECT_EQ(t.ai().devices.UDPState, -1);
  EXPECT_EQ(t.StatusLines(), std::vector<std::string>{"UDP: CLOSE: reset, restart UDP..."});
  EXPECT_EQ(t.ai().shell.UDPTXIP, "127.0.0.9");
}

TEST(LoadSettings, ADamagedFileIsReportedKeptAsideAndReplacedByTheDefaults) {
  struct Case { const char* name; std::function<void(const std::filesystem::path&)> make; };
  // A file of no bytes, one of 1,000 bytes, which ends inside the fourth record (3 * 260 = 780),
  // and a folder with content standing where the file should be.
  const std::vector<Case> cases = {
      {"empty", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary); }},
      {"truncated", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << std::string(1000, '\x01'); }},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "inside"); }},
  };
  for (const auto& c : cases) {
    TestAi t;
    const auto path = SettingsFilePath(t.ai());
    std::filesystem::create_directories(path.parent_path());
    c.make(path);
    LoadSettings(t.ai());
    EXPECT_EQ(RQWeightText(t.ai()), "rq:4321423241000322420003332240") << c.name << ": the Ai can answer";
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << c.name;
    EXPECT_EQ(std::filesystem::file_size(path), 58'500u) << c.name << ": the defaults are written";
    EXPECT_TRUE(std::filesystem::exists(path.parent_path() / "AiSettings_damaged1.dat")) << c.name << ": kept aside";
    bool reported = false;
    for (const auto& line : t.StatusLines())
      reported = reported || line.find("AiSettings.dat was damaged") != std::string::npos;
    EXPECT_TRUE(reported) << c.name;
  }
}

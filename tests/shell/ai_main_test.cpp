#include <gtest/gtest.h>

#include <fstream>

#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/sort_names.h"
#include "brain/store_check.h"
#include "shell/ai_main.h"
#include "shell/main_window_handler.h"
#include "shell/running_ai.h"

using platform::EventKind;

namespace {

// What the start-up window shows, in order: status texts and progress positions.
struct StartUpRecorder {
  std::vector<std::string> statuses;
  std::vector<int> progress;
  void Attach(platform::HeadlessUi& ui) {
    const auto isStartUp = [&ui](platform::WindowId w) {
      const auto* win = ui.Window(w);
      return win && win->spec.place.width == 415 && win->spec.place.height == 450;
    };
    ui.onSetText = [this, isStartUp](platform::WindowId w, int control, std::string_view text) {
      if (isStartUp(w) && control == 2) statuses.emplace_back(text);
    };
    ui.onSetValue = [this, isStartUp](platform::WindowId w, int control, int value) {
      if (isStartUp(w) && control == 1) progress.push_back(value);
    };
  }
};

}  // namespace

namespace {

constexpr std::size_t kRecord = 260;

void WriteSettingsText(const std::filesystem::path& file, int record, int value, const std::string& text) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  if (!f) f.open(file, std::ios::out | std::ios::binary);
  std::array<char, kRecord> bytes{};
  for (int k = 0; k < 4; ++k) bytes[std::size_t(k)] = char((value >> (8 * k)) & 0xff);
  std::copy(text.begin(), text.end(), bytes.begin() + 4);
  f.seekp(std::streamoff((record - 1) * kRecord));
  f.write(bytes.data(), kRecord);
}

std::pair<int, std::string> ReadSettingsRecord(const std::filesystem::path& file, int record) {
  std::ifstream f(file, std::ios::binary);
  std::array<char, kRecord> bytes{};
  f.seekg(std::streamoff((record - 1) * kRecord));
  f.read(bytes.data(), kRecord);
  int value = 0;
  for (int k = 0; k < 4; ++k) value |= int(static_cast<unsigned char>(bytes[std::size_t(k)])) << (8 * k);
  return {value, std::string(bytes.data() + 4)};
}

std::string SettingsText(const std::filesystem::path& file, int record) { return ReadSettingsRecord(file, record).second; }

}  // namespace

TEST(StartUp, ShowsItsStepsInOrderAndStartsTheMainTimer) {
  TestAi t;
  StartUpRecorder rec;
  rec.Attach(t.platform().headlessUi());
  StartAi(t, {});
  Ai& ai = t.ai();

  EXPECT_EQ(rec.statuses, (std::vector<std::string>{
                              "Starting Ai", "Setting initial variable states", "Setting up UDP declares and variables",
                              "Loading images", "Setting up Brain Database", "Scanning data store", "Opening windows",
                              "Checking Ai installation", "Starting main timer", "Training Neural Network",
                              "Defragmenting Brain database"}));
  EXPECT_EQ(rec.progress, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 140, 150, 200, 160, 170, 180, 190, 200, 210,
                                            220, 230, 240, 270, 280, 120, 130, 300}));   // the sort's steps after 110

  EXPECT_EQ(ai.shell.Run, 1);
  EXPECT_TRUE(t.platform().loop().TimerRunning(ai.shell.AiWin, shell::kMainTimer));
  EXPECT_EQ(ai.shell.AiVersion, "VaZ021o");
  EXPECT_EQ(ai.shell.TimerBlinkText, "START -");
  EXPECT_EQ(ai.shell.AutoExecState, 2);
  EXPECT_EQ(ai.shell.EventCount[1], 1);
  EXPECT_EQ(ai.shell.EventCount[2], 1);
  EXPECT_EQ(ai.shell.EventCount[175], 10) << "the hour of the virtual clock";
  EXPECT_EQ(ai.pipeline.HtmlCell, 831);
  EXPECT_EQ(ai.shell.StartUpWin, 0) << "the start-up window is closed when the user window is built";
  brain::ReportStoreCopy(ai);   // the copy is made while the Ai runs on
  EXPECT_TRUE(std::filesystem::exists(t.home() / "data/BrainDatabase.bak"));
  EXPECT_TRUE(ai.brain.BrainFile.IsOpen());
  EXPECT_EQ(ai.brain.BDLastEntry, 2004) << "a new store gets its cells up to 2004";
  EXPECT_GE(ai.brain.BrainFile.RecordCount(), 2004);
  EXPECT_TRUE(std::filesystem::exists(t.home() / "weights/defalt.nnt")) << "the network set-up makes the default file";

  // The status lines of the start-up, the MIDI message first (no MIDI device here).
  const auto lines = t.StatusLines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "MSG:        MIDI:      , no MIDI device detected -");
  EXPECT_EQ(lines.back(), "GO:         Ai start activating timer...");
}

// Once the store is set up the cell editor shows its last cell, and the .bak of a new store is a
// copy of it as set up (its system cells), not of the empty file found.
TEST(StartUp, EditorShowsTheLastCellAndTheBakCopiesTheNewStore) {
  TestAi t;
  Ai& ai = t.ai();
  int shownAtScan = -1, lastAtScan = -1;
  t.platform().headlessUi().onSetText = [&](platform::WindowId, int control, std::string_view text) {
    if (control == 2 && text == "Scanning data store" && lastAtScan < 0) {
      shownAtScan = ai.brain.NNECellNumber;
      lastAtScan = ai.brain.BDLastEntry;
    }
  };
  StartAi(t, {});
  EXPECT_EQ(lastAtScan, 2000) << "a new store's header reads back 2000";
  EXPECT_EQ(shownAtScan, lastAtScan) << "the editor opens on the last cell";

  brain::ReportStoreCopy(ai);   // the copy is made while the Ai runs on: wait for it
  std::ifstream bak(t.home() / "data/BrainDatabase.bak", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(bak)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 800 * brain::kCellSize) << "the .bak holds the set-up store, its system cells";
  int header = 0;
  for (int k = 0; k < 4; ++k) header |= int(static_cast<unsigned char>(bytes[std::size_t(k)])) << (8 * k);
  EXPECT_EQ(header, 2000) << "its header is the store's";
}

TEST(StartUp, WithoutAWritableDataFolderGoesOnWithoutAStore) {
  TestAi t;
  // A file where the data folder should be: the store cannot be created.
  std::ofstream(t.home() / "data") << "not a folder";
  shell::AiStartUp(t.ai(), {"/opt/ai/ai", {}});
  EXPECT_EQ(t.ai().shell.Run, 1);
  EXPECT_FALSE(t.ai().brain.BrainFile.IsOpen());
  bool shown = false;
  for (const auto& line : t.StatusLines())
    shown |= line.find("Can't find BrainDatabase.dat, creating new data folder, restarting the Ai may solve this "
                       "problem") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(std::filesystem::is_directory(t.home() / "text"));
  EXPECT_TRUE(std::filesystem::is_directory(t.home() / "readout"));
}

TEST(StartUp, StoreLengthClampedAndDmxStartedWhenAsked) {
  struct Case {
    const char* text;
    int length;
  };
  for (const Case c : {Case{"150", 99}, Case{"1", 2}, Case{"abc", 2}, Case{"40", 40}}) {
    TestAi t;
    // The settings as the file gives them (and as the registers hold them before it is read).
    std::filesystem::create_directories(t.home() / "data");
    WriteSettingsText(t.home() / "data/AiSettings.dat", 29, 1, "");
    WriteSettingsText(t.home() / "data/AiSettings.dat", 35, 0, c.text);
    t.ai().shell.STMLengthText = c.text;
    t.ai().shell.UseDMX = 1;
    StartAi(t, {});
    EXPECT_EQ(t.ai().analysis.STMLength, c.length) << c.text;
    EXPECT_TRUE(t.platform().simulatedDmx().Started());
    EXPECT_EQ(t.platform().simulatedDmx().ChannelCount(), 88);
    EXPECT_EQ(t.platform().simulatedDmx().Data(1), 255);
  }
}

TEST(StartUp, AutoExecCellQueuesItsInputAndIsActivated) {
  struct Case {
    const char* field8;
    const char* tags;
    const char* queued;
    bool activated;
  };
  for (const Case c : {Case{"", "", "", false}, Case{"good morning", "", "good morning", false},
                       Case{"", "[tag]", "", true}, Case{"good morning", "[tag]", "good morning", true}}) {
    TestAi t;
    brain::BrainCell autoExec;
    autoExec.Translation8 = c.field8;
    autoExec.WeightsMiscVar04 = c.tags;
    PrepareStore(t, {{814, autoExec}});
    StartAi(t);
    EXPECT_EQ(t.ai().shell.PutInText, c.queued) << c.field8 << "/" << c.tags;
    const auto acts = Activations(t);
    const bool activated = std::find(acts.begin(), acts.end(), " 814 |AutoExec") != acts.end();
    EXPECT_EQ(activated, c.activated) << c.field8 << "/" << c.tags;
  }
}

TEST(CommandLine, WordsAfterTheProgramPathSwitchOrBecomeTheFirstInput) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int fullLog, debug;
    std::string input;
  };
  const std::vector<Case> cases{
      {"/home/blog/debug/ai", {}, 0, 0, ""},   // the words in the folder name do not count
      {"/opt/ai/ai", {"log"}, 1, 0, ""},
      {"/opt/ai/ai", {"debug"}, 0, 1, ""},
      {"/opt/ai/ai", {"log", "debug"}, 1, 1, ""},
      {"/opt/ai/ai", {"LOG"}, 0, 0, "LOG"},   // case-sensitive
      {"/opt/ai/ai", {"hello"}, 0, 0, "hello"},
      {"/opt/ai/ai", {"what", "is", "dog"}, 0, 0, "what is dog"},
      {"/opt/ai/ai", {"catalog"}, 0, 0, "catalog"},   // a word holding "log" is input
      {"/opt/ai/ai", {"  padded"}, 0, 0, "padded"},
  };
  for (const auto& c : cases) {
    TestAi t;
    shell::CommandLineSwitches(t.ai(), {c.program, c.args});
    EXPECT_EQ(t.ai().shell.FullLog, c.fullLog) << c.program << " " << c.args.size();
    EXPECT_EQ(t.ai().shell.DebugMode, c.debug) << c.program << " " << c.args.size();
    EXPECT_EQ(t.ai().shell.PutInText, c.input) << c.program << " " << c.args.size();
  }
}

TEST(ShutDown, SavesTheWindowPlaceWithItsRules) {
  struct Case {
    platform::Rect place;
    int restart;
    std::array<const char*, 4> stored;     // records 38, 39, 44, 45 before
    std::array<const char*, 5> expected;   // records 38, 39, 44, 45, 46 after
  };
  const std::vector<Case> cases{
      // A normal window: its place is written, the play-list position too.
      {{100, 50, 630, 600}, 0, {" 1", " 2", " 3", " 4"}, {" 100", " 50", " 630", " 600", " 7"}},
      // Minimised: the system reports a far negative place and a tiny size; the stored texts stay...
      {{-32000, -32000, 160, 25}, 0, {" 10", " 20", " 500", " 300"}, {" 10", " 20", " 500", " 300", " 7"}},
      // ...unless they were negative numbers themselves.
      {{-32000, -32000, 160, 25}, 0, {"-4", "-4", "-1", "-1"}, {"0", "0", "630", "240", " 7"}},
      // A restart always writes 630 as the width.
      {{100, 50, 500, 400}, 1, {"", "", "", ""}, {" 100", " 50", " 630", " 400", " 7"}},
      // An x position of 2000 or more saves nothing at all.
      {{2000, 50, 500, 400}, 0, {" 1", " 2", " 3", " 4"}, {" 1", " 2", " 3", " 4", "old"}},
  };
  for (const auto& c : cases) {
    TestAi t;
    StartAi(t, {});
    Ai& ai = t.ai();
    const auto file = t.home() / "data/AiSettings.dat";
    const int records[4] = {38, 39, 44, 45};
    for (int k = 0; k < 4; ++k) WriteSettingsText(file, records[k], 77, c.stored[std::size_t(k)]);
    WriteSettingsText(file, 46, 5, "old");
    ai.shell.TrackNumber = 7;
    ai.shell.RestartAi = c.restart;
    t.platform().ui().MoveWindow(ai.shell.AiWin, c.place);

    shell::AiShutDown(ai);

    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(SettingsText(file, records[k]), c.expected[std::size_t(k)]) << "record " << records[k];
      EXPECT_EQ(ReadSettingsRecord(file, records[k]).first, 77) << "the value field is kept";
    }
    EXPECT_EQ(SettingsText(file, 46), c.expected[4]);
    EXPECT_EQ(ReadSettingsRecord(file, 46).first, 5);
    EXPECT_FALSE(ai.brain.BrainFile.IsOpen());
    EXPECT_FALSE(t.platform().ui().WindowExists(ai.shell.AiWin));
  }
}

TEST(ShutDown, RestartStartsTheProgramAgainAndExitDoesNot) {
  for (const int menu : {309, 310}) {
    TestAi t;
    StartAi(t, {});
    Ai& ai = t.ai();
    ai.shell.ProgramPath = "/opt/ai/ai";
    t.platform().ui().SendEvent({EventKind::Menu, ai.shell.AiWin, menu});
    EXPECT_EQ(ai.shell.Run, 0);
    EXPECT_EQ(ai.shell.WSBStop, 1);
    shell::AiMainLoop(ai);   // returns at once: Run is 0
    shell::AiShutDown(ai);
    const auto& started = t.platform().recordedPrograms().requests;
    if (menu == 309) {
      ASSERT_EQ(started.size(), 1u);
      EXPECT_EQ(started[0].path, "/opt/ai/ai");
      EXPECT_FALSE(started[0].open);
      EXPECT_EQ(SettingsText(t.home() / "data/AiSettings.dat", 44), " 630");
    } else {
      EXPECT_TRUE(started.empty());
    }
  }
}

TEST(ShutDown, RestartPrefersTheStartFoldersOwnLauncher) {
  TestAi t;
  StartAi(t, {});
  const auto launcher = t.home() / "StartAi";
  std::ofstream(launcher) << "#!/bin/sh\n";
  std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
  t.ai().shell.ProgramPath = "/opt/ai/ai";
  t.ai().shell.RestartAi = 1;
  t.ai().shell.Run = 0;
  shell::AiShutDown(t.ai());
  const auto& started = t.platform().recordedPrograms().requests;
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].path, launcher);
}

TEST(ShutDown, MainLoopEndsWhenTheWindowIsClosed) {
  TestAi t;
  StartAi(t, {});
  Ai& ai = t.ai();
  // The close box ends the Ai (send to tray is off); the loop then returns.
  t.platform().headlessLoop().Post([&] { t.platform().ui().SendEvent({EventKind::Close, ai.shell.AiWin}); });
  shell::AiMainLoop(ai);
  EXPECT_EQ(ai.shell.Run, 0);
}

// Closing takes every window off the screen before the store's end: the names a start left to
// give after a sort (written after the backup's copy is stopped) go with no window left on the
// screen, and the window's place saved is still the one it had.
TEST(ShutDown, TheWindowsLeaveTheScreenBeforeTheStoreIsEnded) {
  TestAi t;
  StartAi(t, {});
  Ai& ai = t.ai();
  auto& ui = t.platform().headlessUi();
  ui.MoveWindow(ai.shell.AiWin, {120, 80, 640, 300});
  ui.ShowWindow(ai.vision.UserWin, true);
  ASSERT_TRUE(ui.IsVisible(ai.shell.AiWin));
  // A cell named as a sort names a cell it moved, left for the start to name back.
  const std::string full = brain::TrainingFilesFolder(ai) + "2005.nnt";
  ai.brain.NNExpandedFields = brain::BrainCell{};
  ai.brain.NNExpandedFields.WeightsFile = full;
  ASSERT_TRUE(brain::WriteCell(ai, 2005));
  brain::DeferTrainingFileName(ai, 2005);
  ASSERT_FALSE(ai.brain.NamesToGive.empty());
  const auto anyShown = [&] {
    for (const platform::WindowId w : {ai.shell.AiWin, ai.vision.UserWin, ai.shell.TooltipsWin})
      if (w != 0 && ui.IsVisible(w)) return true;
    return false;
  };
  int namesGiven = 0;
  bool shownAtAName = false;
  brain::SetPendingNamesStepHook([&](int) {
    ++namesGiven;
    shownAtAName = shownAtAName || anyShown();
  });
  shell::AiShutDown(ai);
  brain::SetPendingNamesStepHook({});
  EXPECT_EQ(namesGiven, 1);
  EXPECT_FALSE(shownAtAName) << "a name was written with a window on the screen";
  EXPECT_EQ(SettingsText(t.home() / "data/AiSettings.dat", 38), " 120");
  EXPECT_EQ(SettingsText(t.home() / "data/AiSettings.dat", 44), " 640");
  ASSERT_TRUE(brain::OpenBrainFile(ai));
  EXPECT_EQ(t.Cell(2005).WeightsFile.str(), "2005.nnt");
}

// The start-up window opens in the middle of the screen, whatever its size.
TEST(StartUp, StartUpWindowIsCentredOnTheScreen) {
  for (const platform::Rect screen : {platform::Rect{0, 0, 1280, 1024}, platform::Rect{0, 0, 800, 600}}) {
    TestAi t;
    auto& ui = t.platform().headlessUi();
    ui.SetScreenSize(screen);
    platform::Rect seen;
    ui.onSetText = [&](platform::WindowId w, int, std::string_view) {
      if (w != 0 && w == t.ai().shell.StartUpWin) seen = ui.Window(w)->spec.place;
    };
    StartAi(t);
    ui.onSetText = nullptr;
    EXPECT_EQ(seen, (platform::Rect{(screen.width - 415) / 2, (screen.height - 450) / 2, 415, 450}));
  }
}

// The progress bar runs from 0 to 300: the user window's build sets it to its end, then the
// start-up window closes before the user window opens.
TEST(StartUp, TheProgressBarEndsAtThreeHundredBeforeTheUserWindowOpens) {
  TestAi t;
  auto& ui = t.platform().headlessUi();
  platform::WindowId startUp = 0;
  int high = 0;
  bool userWindowThere = true;
  ui.onSetValue = [&](platform::WindowId w, int control, int value) {
    if (w == 0 || w != t.ai().shell.StartUpWin || control != 1 || value != 300) return;
    startUp = w;
    high = ui.Control(w, 1)->high;
    userWindowThere = t.ai().vision.UserWin != 0;
  };
  StartAi(t);
  ui.onSetValue = nullptr;
  ASSERT_NE(startUp, 0) << "the bar was set to 300";
  EXPECT_EQ(high, 300);
  EXPECT_FALSE(userWindowThere);
  EXPECT_FALSE(ui.WindowExists(startUp));
  EXPECT_NE(t.ai().vision.UserWin, 0);
}

/*
 * Takes the Ai from a bare start-up window to a running timer, waits for events until Run becomes
 * 0, then closes down in a fixed order. The steps work on one shared Ai object, so their order
 * matters: switches are read before the first log point, settings before the devices they turn on,
 * and the brain store is opened before the steps that read its cells. AiStartUp ends by starting
 * the main timer and setting Run, which AiMainLoop tests around each wait. AiShutDown closes the
 * store first, then saves the window's place, and stops the timer, threads and devices before a
 * restart is launched.
 */
#include "shell/ai_main.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <filesystem>
#include <system_error>

#include "analysis/subjects.h"
#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/field_checks.h"
#include "brain/kept_index.h"
#include "brain/sort_names.h"
#include "brain/record_file.h"
#include "brain/reserved_cells.h"
#include "brain/store_check.h"
#include "brain/training_file.h"
#include "devices/midi_input.h"
#include "devices/udp_link.h"
#include "engine/activation.h"
#include "engine/network_window.h"
#include "keywords/download.h"
#include "pipeline/process_input.h"
#include "shell/cell_editor.h"
#include "shell/connect_services.h"
#include "shell/input_entry.h"
#include "shell/k8055_calls.h"
#include "shell/main_window.h"
#include "shell/main_window_handler.h"
#include "shell/midi_check.h"
#include "shell/settings_dialog.h"
#include "shell/settings_file.h"
#include "pipeline/status_lights.h"
#include "core/built_in_files.h"
#include "core/help_page.h"
#include "core/named_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/time_text.h"
#include "vision/image_load_scan.h"
#include "vision/user_window.h"
#include "vision/vision_windows.h"

namespace shell {

using ai_text::NumText;
using ai_text::ValInt;

namespace {

constexpr int kProgressBar = 1;
constexpr int kProgressEnd = 300;   // the user window's build sets the bar to its end
constexpr int kStartUpStatus = 2;
constexpr int kDmxChannelCount = 88;

void Status(Ai& ai, std::string_view text) {
  ai.platform.ui().SetText(ai.shell.StartUpWin, kStartUpStatus, text);
}

void Progress(Ai& ai, int position) { ai.platform.ui().SetValue(ai.shell.StartUpWin, kProgressBar, position); }

// Start-up runs outside the main loop, so waiting events, such as the repainting of the windows,
// are handled only where this is called between the long steps.
void Pump(Ai& ai) { ai.platform.loop().PumpPending(); }

// A start-up log point: written into the daily log with the start-up log on, and traced.
void LogPoint(Ai& ai, std::string_view text) {
  // FullLog is set by CommandLineSwitches, so a log point placed before that call would write
  // nothing.
  if (ai.shell.FullLog != 1) return;
  ai.shell.LogFields[4] = std::string(text);
  PutToLog(ai);
  Trace(ai, text);
}

void OpenStartUpWindow(Ai& ai) {
  auto& ui = ai.platform.ui();
  // The start-up window's events belong to the user window, which is built from it later.
  // Centred on the screen, as a start-up picture is shown.
  constexpr int kWidth = 415, kHeight = 450;
  const platform::Rect screen = ui.ScreenSize();
  // A screen of 1920 by 1080 puts the window at 752, 315. On a screen smaller than the window the
  // halved difference is negative, and the 0 keeps the top left corner visible.
  const platform::Rect place{std::max(0, (screen.width - kWidth) / 2), std::max(0, (screen.height - kHeight) / 2),
                             kWidth, kHeight};
  ai.shell.StartUpWin = ui.OpenWindow({"Ai", place}, [](const platform::Event&) {});
  ui.AddControl(ai.shell.StartUpWin, {kProgressBar, platform::ControlKind::ProgressBar, {87, 400, 240, 20}});
  ui.SetRange(ai.shell.StartUpWin, kProgressBar, 0, kProgressEnd);
  ui.AddControl(ai.shell.StartUpWin, {kStartUpStatus, platform::ControlKind::StatusBar, {}, "Status..."});
}

void InitialValues(Ai& ai) {
  auto& sh = ai.shell;
  const std::string now = core::TimeOfDayText(ai);
  // The first two characters of the time of day are the hour: "07:45:12" gives 7.
  const int hour = ValInt(now.substr(0, 2));
  ai.brain.LastSaveHour = hour;
  sh.EventCount[175] = hour;
  sh.AlarmMinute = now;
  ai.keywords.DownloadNoticeValue = ValInt(sh.TimerLoopText) - 1;
  sh.LastInputTime = now;
  sh.PreviousInputTime = now;
  ai.devices.SendCell = 809;
  ai.vision.VisionScan = 1;
  ai.keywords.InternetOn = 1;
  sh.UserName = "unknown user";
  ai.replies.WSBMode = 2;
  ai.devices.PlayListPath = HomePath(ai, "data/TempPlayList.txt").string();
  ai.devices.UDPErrorSkip = 1;
  ai.pipeline.AlwaysAnswer = 1;
  ai.devices.UDPFirstSend = 1;
  ai.engine.NNEnabled = 1;
  sh.ShowStatsOn = 1;
  // The fill also wipes register 175, set a few lines above, so the hour is stored again after it.
  // A register that needs a starting value must be set below this line.
  sh.EventCount.fill(0);
  sh.EventCount[1] = 1;
  sh.EventCount[175] = hour;
  ai.analysis.EICell = 1;
  sh.TimerBlinkText = "START -";
  sh.BrainDialogShown = 1;
}

void OpenBrainDatabase(Ai& ai) {
  Status(ai, "Setting up Brain Database");
  // Success leads to the repair, the cell editor and the backup, and returns from inside the
  // branch. The code below the branch runs only when the store could not be opened.
  if (brain::OpenBrainFile(ai)) {
    // At rest, the kept indexes' log notes the store as the run has left it.
    ai.platform.loop().SetBeforeWait([&ai] { brain::KeptIndexAtRest(ai); });
    // A store that can only be read does not stop the start. The user is told why, with the
    // system's error text, and the steps below go on as usual.
    if (ai.brain.BrainFile.ReadOnly()) {
      ai.shell.ScroleWords = "BD:         BrainDatabase.dat cannot be opened for writing (" +
                             std::string(std::strerror(ai.brain.BrainFileError)) +
                             "): the Ai answers but learns nothing";
      Scrole(ai);
    }
    // The repair comes before the first cell is read here, so the header and the editor show the
    // repaired store. Its result is kept because it decides below whether a backup is made.
    const brain::StoreState found = brain::RepairStore(ai);
    brain::ReadCell(ai, brain::kHeaderCell);
    shell::NNEDialogCreate(ai);
    shell::NNEShowCell(ai);
    ai.shell.BrainDialogShown = 1;
    brain::SetSystemCells(ai);
    // The editor is created on the header cell just read, then moved to the last entry.
    // NNEShowCell shows the cell that NNECellNumber names, so the number is set first.
    ai.brain.NNECellNumber = ai.brain.BDLastEntry;
    shell::NNEShowCell(ai);
    // The .bak of a damaged store is left as the good copy; else it is made while the Ai answers.
    if (!found.damaged) {
      // The hold has to be in place before CopyStore is called, or the copy could start while
      // start-up is still busy with the store.
      ai.brain.StoreCopy.HoldNextCopy();   // until the first tick has ended (Timer1)
      brain::CopyStore(ai, true);
    }
    return;
  }
  std::error_code ec;
  // A store that exists but cannot be opened is reported and left alone. The folders are created
  // only when the file is really missing.
  if (std::filesystem::exists(HomePath(ai, "data/BrainDatabase.dat"), ec)) {
    ShowMsg(ai, "Can't open BrainDatabase.dat: " + std::string(std::strerror(ai.brain.BrainFileError)), "Error...Main");
    return;
  }
  // Folders that are already there are no error, and a failure goes into ec instead of being
  // thrown, so the message below appears in either case.
  for (const char* folder : {"data", "text", "readout"}) std::filesystem::create_directories(HomePath(ai, folder), ec);
  ShowMsg(ai, "Can't find BrainDatabase.dat, creating new data folder, restarting the Ai may solve this problem",
          "Error...Main");
}

void AutoExec(Ai& ai) {
  auto& sh = ai.shell;
  // State 0 means that the start-up cell has not run yet. It becomes 2 before the cell is
  // activated, so a call made during that activation returns here at once.
  if (sh.AutoExecState != 0) return;
  pipeline::ReadBrainMode(ai);
  brain::ReadCell(ai, brain::kAutoExecCell);
  // ReadCell puts each cell into the same NNExpandedFields. Both values are therefore taken out
  // before PutInInput or NNActivateCell run, as another cell read in between would replace them.
  const std::string input = ai.brain.NNExpandedFields.Translation8.str();
  const bool hasTags = !ai.brain.NNExpandedFields.WeightsMiscVar04.empty();
  if (!input.empty()) PutInInput(ai, input);
  sh.AutoExecState = 2;
  if (hasTags) engine::NNActivateCell(ai, brain::kAutoExecCell, "AutoExec");
}

// Starts the Ai again: the start folder's own launcher when it has one, else this program.
void Restart(Ai& ai) {
  const std::filesystem::path launcher = HomePath(ai, "StartAi");
  std::error_code ec;
  bool started = false;
  // The launcher is used only when it is a regular file that this user may execute. With neither a
  // launcher nor a program path nothing is started, and the trace reports the failure.
  if (std::filesystem::is_regular_file(launcher, ec) && ::access(launcher.c_str(), X_OK) == 0)
    started = ai.platform.programs().Start(launcher, {});
  else if (!ai.shell.ProgramPath.empty())
    started = ai.platform.programs().Start(ai.shell.ProgramPath, {});
  Trace(ai, started ? "restarting Ai" : "restarting Ai failed");
}

}  // namespace

void CommandLineSwitches(Ai& ai, const CommandLine& commandLine) {
  auto& sh = ai.shell;
  char host[256] = {};
  // The buffer is zeroed and one byte is held back, so a name that fills it still ends in a zero.
  // If the call fails, ComputerName keeps its former value.
  if (::gethostname(host, sizeof host - 1) == 0) sh.ComputerName = ai_text::LowerCase(host);

  // Only words given after the program's own path count: a folder name holding "log" does not.
  const auto& args = commandLine.args;
  // The whole word must match, in lower case: "log" is a switch, while "Log" or "logs" is ordinary
  // input.
  const bool log = std::find(args.begin(), args.end(), "log") != args.end();
  const bool debug = std::find(args.begin(), args.end(), "debug") != args.end();
  if (log) {
    Status(ai, "full log activated...");
    sh.FullLog = 1;
  }
  if (debug) {
    Status(ai, "debug activated...");
    sh.DebugMode = 1;
  }
  // One switch makes the whole command line a switch line: "log hello" turns the log on and
  // "hello" is not queued.
  if (log || debug) return;

  std::string input;
  // The words are joined with single spaces, so the arguments "open" and "help" become the input
  // "open help". Arguments that hold only spaces are trimmed away and queue nothing.
  for (const auto& word : args) {
    if (!input.empty()) input += ' ';
    input += word;
  }
  input = ai_text::Trim(input);
  if (!input.empty()) PutInInput(ai, input, true);
}

void AiStartUp(Ai& ai, const CommandLine& commandLine) {
  ConnectShellServices(ai);
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();

  sh.AiVersion = "VaZ021o";
  // Status and Progress write into StartUpWin, so the window has to exist before the first of them
  // is called.
  OpenStartUpWindow(ai);
  ui.DrawPicture(sh.StartUpWin, ui.LoadPicture(HomePath(ai, "image/StartImage.jpg")), 0, 0);
  Progress(ai, 10);
  Status(ai, "Starting Ai");

  sh.UnknownHostText = "Unknown";
  ai.pipeline.HtmlCell = 831;
  sh.TimerStateText = "Timer *";
  sh.TimerLength = 3000;
  sh.ImageWindowShown = 1;
  sh.MaxMainWidth = 630;
  sh.EventCount.fill(0);

  // A missing MIDI device is only reported; start-up goes on without it.
  if (MidiOpen(ai) == 0) ShowMsg(ai, "no MIDI device detected -", "MIDI:      ");

  ai.vision.ICSMarker = 247;
  ai.devices.AnalogFactor = ai.devices.AnalogMax = ai.devices.AnalogMin = 127.0f;
  ai.vision.DXScanStep = 1;
  ai.vision.ISFCodes[1] = "2";
  // Slot 1 was given its code just above, so clearing starts at slot 2 and runs to 9999, which
  // matches the count of 10000 set below.
  for (int k = 2; k <= 9999; ++k) {
    ai.vision.ISFCodes[std::size_t(k)].clear();
    ai.vision.ISFMatchCounts[std::size_t(k)] = 0;
  }
  ai.vision.ISFCount = 10000;
  sh.TimerLengthText = "3000";
  Progress(ai, 20);
  Status(ai, "Setting initial variable states");
  InitialValues(ai);

  // Both switches are cleared before the command line is read. Clearing them after
  // CommandLineSwitches would undo "log" and "debug".
  sh.DebugMode = 0;
  sh.FullLog = 0;
  std::error_code ec;
  std::filesystem::remove(HomePath(ai, "data/BrowserInfo2.dat"), ec);

  CommandLineSwitches(ai, commandLine);
  LogPoint(ai, "program START... b4 USB and Settings... 1 ...");

  LoadSettings(ai);
  core::TellOutsideFolders(ai);
  OpenSettingsDialog(ai);

  // The card number stays -1 when the card is not in use, and the debug line below then reports
  // -1.
  sh.K8055Card = -1;
  if (sh.UseK8055 == 1) {
    Status(ai, "Opening USB K8055 Human interface card...");
    K8055StartUp(ai);
    Status(ai, "Opening USB K8055 Human interface card");
  }
  ai.replies.WSBWinState = 4;
  ai.platform.debug().Write("[Ai " + sh.AiName + "] USB K8055 startup result:" + NumText(sh.K8055Card));
  sh.MaxMainWidth = 630;
  Progress(ai, 30);
  Pump(ai);

  if (sh.UseDMX == 1) {
    Status(ai, "Opening USB to DMX card");
    auto& dmx = ai.platform.dmx();
    dmx.StartDevice();
    sh.DMXChannels = kDmxChannelCount;
    // The channel count is handed over before the first value is sent. Channel 1 then gets 255,
    // the highest value a DMX channel can take.
    dmx.SetChannelCount(kDmxChannelCount);
    dmx.SetData(1, 255);
  }

  LogPoint(ai, "program START... b4 UDP... 2 ...");
  Status(ai, "Setting up UDP declares and variables");
  sh.EventCount[2] += 1;
  ai.devices.UDPDestIP = ai.shell.UDPTXIP;
  ai.devices.UDPPort = ValInt(ai.shell.UDPPortText);
  ai.devices.UDPState = -1;

  Status(ai, "Loading images");
  LogPoint(ai, "program START... b4 start Ai timer... 3 ...");
  // With the full log on, the log points above have already recorded the start. This entry covers
  // the other case, so the daily log shows a start either way.
  if (sh.FullLog == 0) {
    sh.LogFields[4] = "program START";
    PutToLog(ai);
  }
  // Missing pictures give no picture; drawing one draws nothing. The icon is the program's own:
  // a start folder without it gets it written.
  core::InstallAiIcon(ai);
  sh.AiIcon = ui.LoadPicture(HomePath(ai, core::kAiIconFile));
  sh.BackgroundImage = ui.LoadPicture(HomePath(ai, "image/img04.jpg"));
  vision::LoadBackgroundPicture(ai, HomePath(ai, "image/img04.jpg"), true);
  sh.SkinImage = ui.LoadPicture(HomePath(ai, "image/skin09.gif"));
  sh.Skin10Image = ui.LoadPicture(HomePath(ai, "image/skin10.gif"));
  sh.TrayIcon = ui.LoadPicture(HomePath(ai, core::kAiIconFile));
  LogPoint(ai, "program START... b4 start Ai timer... 3a ...");

  OpenBrainDatabase(ai);
  // Every start folder has the help page that cell 807 names ("open help", the settings' Help).
  core::InstallHelpPage(ai);

  OpenMainWindow(ai);
  SetFontsColours(ai);
  // The two tray captions come from cells, so this must follow OpenBrainDatabase. A cell that
  // cannot be read gives an empty caption, not the text left over from the previous read.
  for (const auto& [cell, caption] : {std::pair{brain::kTrayEntryCell1, &sh.TrayMenuText1},
                                      std::pair{brain::kTrayEntryCell2, &sh.TrayMenuText2}}) {
    *caption = brain::ReadCell(ai, cell) ? ai.brain.NNExpandedFields.Translation7.str() : std::string();
  }
  Progress(ai, 40);
  ui.SetFocus(sh.StartUpWin, 0);
  Pump(ai);

  // The setting is text and may hold anything: "1" becomes 2, "250" becomes 99, and "20" is taken
  // as it is.
  ai.analysis.STMLength = std::clamp(ValInt(sh.STMLengthText), 2, 99);

  Status(ai, "Scanning data store");
  analysis::ScanDataStore(ai);
  Status(ai, "Opening windows");
  sh.ScroleWords = "GO:         training Neural Network";
  sh.LogFields[4] = sh.ScroleWords;
  Scrole(ai);

  Progress(ai, 50);
  engine::OpenNNWindow(ai);
  Progress(ai, 60);
  brain::SetupNNE(ai);
  Progress(ai, 70);

  LogPoint(ai, "program START... b4 start Ai timer... 4 ...");
  Status(ai, "Checking Ai installation");
  sh.ScroleWords = "GO:         checking Ai installation";
  brain::CheckBrainFields(ai, "startup");
  Scrole(ai);
  brain::SetDefaultCells(ai, "startup");
  Progress(ai, 80);

  Status(ai, "Starting main timer");
  sh.ScroleWords = "GO:         starting main timer";
  Scrole(ai);
  Pump(ai);
  Progress(ai, 90);
  CreateTooltips(ai);
  Progress(ai, 100);
  Pump(ai);

  LogPoint(ai, "program START... b4 start Ai timer... 5 ...");
  ui.SetWindowIcon(sh.AiWin, sh.AiIcon);
  // The place is read back from the window itself, so the registers hold what the screen really
  // gave, not what was asked for.
  const platform::Rect place = ui.WindowRect(sh.AiWin);
  sh.ScreenLeft = place.left;
  sh.ScreenTop = place.top;
  sh.WinWidth = place.width;
  sh.WinHeight = place.height;

  Status(ai, "Training Neural Network");
  Progress(ai, 110);
  Pump(ai);
  ApplyColours(ai);

  Status(ai, "Defragmenting Brain database");
  // The sort may leave names still to be given. Those that remain at the end of the run are given
  // by GivePendingNamesAtEnd in AiShutDown, while the store is still open.
  brain::SortBrain(ai, "StarUp");
  Pump(ai);

  shell::ShowBrainDialog(ai, sh.ShowBrainAtStart == 1);
  // The register follows what the screen shows: a hidden editor is not counted as shown, so the
  // first press of "B" shows it.
  sh.BrainDialogShown = sh.ShowBrainAtStart == 1 ? 1 : 0;
  Pump(ai);
  engine::ShowNNWindow(ai, false);
  vision::RedrawImageWindow(ai);
  Progress(ai, 120);
  Pump(ai);

  CreateToolbar(ai);
  Progress(ai, 130);
  // The start-up window is gone after this call, so Status and Progress must not be used below it.
  // Later steps report through Scrole and LogPoint.
  vision::CreateUserWindow(ai);   // it ends the progress bar and closes the start-up window
  vision::ShowImageWindow(ai);
  if (sh.RQWeights[5] == 1) vision::CreateDXWindow(ai);

  // SendToTray acts on the SendToTrayOn register. A double click on the tray icon sets the
  // register to 0 and calls the same function to bring the window back.
  sh.SendToTrayOn = sh.CloseToTray;
  SendToTray(ai);
  engine::ShowNNWindow(ai, false);

  LogPoint(ai, "program START... b4 start Ai timer... 6 ...");
  sh.ScroleWords = "GO:         Ai start activating timer...";
  sh.LogFields[4] = sh.ScroleWords;
  Scrole(ai);

  // CheckBox6 selects the small display, which keeps its fixed layout and gets its skin picture
  // drawn below. Only the normal window has its controls laid out to its size.
  if (sh.CheckBox6 != 1) ResizeMainControls(ai);
  pipeline::ClearLeds(ai);
  brain::FindNNELastEntry(ai);
  if (sh.WindowHidden != 1) ui.SetFocus(sh.AiWin, kInputBox);
  if (sh.CheckBox6 == 1) ui.DrawPicture(sh.AiWin, sh.Skin10Image, 270, 10);

  // The start-up cell runs before the timer is set, so its input is already queued when the first
  // tick comes.
  AutoExec(ai);

  // The timer comes last, since a tick uses the windows, the store and the devices set up above.
  ai.platform.loop().SetTimer(sh.AiWin, kMainTimer, sh.TimerLength);
  sh.Run = 1;
}

void AiMainLoop(Ai& ai, const std::function<void()>& afterEvent) {
  // The hook runs once before the first wait, so input that is already there is handled without an
  // event to wake the loop.
  if (afterEvent) afterEvent();
  while (ai.shell.Run != 0) {
    if (!ai.platform.loop().WaitEvent()) break;
    // An event may have set Run to 0, and the hook is then skipped. A false result from WaitEvent
    // ends the loop even while Run is still set.
    if (afterEvent && ai.shell.Run != 0) afterEvent();
  }
}

void SaveWindowPlace(Ai& ai) {
  constexpr std::size_t kRecordSize = 260;
  constexpr std::size_t kTextOffset = 4;
  const std::filesystem::path path = HomePath(ai, "data/AiSettings.dat");
  std::error_code ec;
  // This is asked before Open, because opening may create the file and a new one could then no
  // longer be told from an old one.
  const bool existed = std::filesystem::exists(path, ec);
  brain::RecordFile file(kRecordSize);
  if (!file.Open(path)) return;
  // The settings hold passwords: a new settings file is readable by its owner only.
  if (!existed) std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);

  // Each record is read whole and written back whole, so its value field keeps what was stored.
  const auto store = [&](int record, int value, int floor, const char* replacement) {
    std::array<unsigned char, kRecordSize> bytes{};
    file.Read(record, bytes);
    const char* stored = reinterpret_cast<const char*>(bytes.data() + kTextOffset);
    // The text field has 256 bytes and may be full, without a closing zero, so the length is
    // searched only within the record.
    std::string text(stored, strnlen(stored, kRecordSize - kTextOffset));
    // A value at or above the floor is stored. Below it, the stored text stays unless it is
    // negative: a width of 120 is under 161, so "800" is kept, while "-5" is replaced by "630".
    if (value >= floor)
      text = NumText(value);
    else if (ai_text::Val(text) < 0)
      text = replacement;
    // The rest of the field is zeroed so that no tail of a longer old text remains: "90" over
    // "1024" must not read as "9024". At most 255 characters are copied, which leaves a closing
    // zero.
    std::fill(bytes.begin() + kTextOffset, bytes.end(), 0);
    std::copy_n(text.begin(), std::min(text.size(), kRecordSize - kTextOffset - 1), bytes.begin() + kTextOffset);
    file.Write(record, bytes);
  };
  auto& sh = ai.shell;
  store(38, sh.ScreenLeft, 0, "0");
  store(39, sh.ScreenTop, 0, "0");
  store(44, sh.WinWidth, 161, "630");
  store(45, sh.WinHeight, 26, "240");
  // No int lies below this floor, so the track number is written whatever its value, and the empty
  // replacement is not used.
  store(46, sh.TrackNumber, std::numeric_limits<int>::min(), "");
  file.Close();
}

void AiShutDown(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();

  ai.platform.dmx().StopDevice();
  Trace(ai, "EXIT_02...program END...DeleteImage... ");
  sh.LogFields[4] = "program END";
  PutToLog(ai);
  RemoveTrayIcon(ai, sh.AiWin);
  // The window's place is taken while it is still where the user left it; then every window
  // leaves the screen at once: what the store's end still writes (names left to give after a
  // sort, the backup's copy) is not waited for with the window on the screen.
  const platform::Rect place = ui.WindowRect(sh.AiWin);
  ui.HideAllWindows();

  Trace(ai, "EXIT_03...program END...close TF, NNE... ");
  shell::CloseBrainDialog(ai);
  // Giving the names writes to the store, so it has to happen before CloseBrainFile.
  brain::GivePendingNamesAtEnd(ai);   // the names a start left to give after a sort
  brain::CloseBrainFile(ai);
  brain::EndStoreCopy(ai);   // the start-up copy of the store: ended, or stopped after a short wait

  sh.ScreenLeft = place.left;
  sh.ScreenTop = place.top;
  sh.WinWidth = place.width;
  sh.WinHeight = place.height;
  // A restart begins with the standard width: a window 1200 wide is saved as 630.
  if (sh.RestartAi == 1) sh.WinWidth = 630;
  // With the left edge at 2000 or beyond nothing is saved, so the size and the track number in the
  // file also stay as they were.
  if (sh.ScreenLeft < 2000) SaveWindowPlace(ai);

  sh.WSBStop = 1;
  Trace(ai, "EXIT_04...program END...close windows... ");
  // The timer is stopped before the windows are closed, so no new tick is raised for a window that
  // is gone.
  ai.platform.loop().KillTimer(sh.AiWin, kMainTimer);
  vision::CloseDXWindow(ai);
  vision::JoinImageLoadThread(ai);
  ui.CloseWindow(sh.AiWin);
  ui.CloseWindow(sh.TooltipsWin);
  engine::CloseNNWindow(ai);
  vision::CloseUserWindows(ai);

  devices::UDPCloseDown(ai);
  // Either sign is enough: the register that says a download is running, or a thread object that
  // has been started.
  if (ai.keywords.ThreadRunning == 1 || ai.keywords.DownloadThread.Started()) keywords::StopDownloadThread(ai);
  K8055ShutDown(ai);
  devices::MidiInClose(ai);

  // The new program is started last, when this one has closed the store, the settings file and the
  // devices that both would use.
  if (sh.RestartAi == 1)
    Restart(ai);
  else
    Trace(ai, "Ai Shutdown");
}

void AiMain(Ai& ai, const CommandLine& commandLine, const std::function<void()>& afterEvent) {
  AiStartUp(ai, commandLine);
  AiMainLoop(ai, afterEvent);
  AiShutDown(ai);
}

}  // namespace shell

#include "shell/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "devices/udp_link.h"
#include "platform/canvas.h"
#include "pipeline/event_stats.h"
#include "shell/cell_editor.h"
#include "shell/main_window.h"
#include "shell/rq_weights.h"
#include "pipeline/status_lights.h"
#include "core/status_line.h"
#include "core/text.h"
#include "vision/vision_windows.h"

namespace shell {

using ai_text::Cut254;
using ai_text::NumText;
using ai_text::ValInt;

int TimerLengthFrom(std::string_view text) {
  const int ms = ValInt(text);
  return ms < kMinTimerLength ? 3000 : ms;
}

int TimerLengthTaken(std::string_view text) {
  const int ms = ValInt(text);
  return ms < 1 ? 3000 : ms;
}

// ---- the record table ----

namespace {

// Records that hold a check box state (or a whole number) in their value. A byte setting takes
// the value's low byte. dialog: the settings dialog has a control with the record's id.
struct ValueSetting {
  int record;
  std::uint8_t ShellRegisters::*byte;
  int ShellRegisters::*whole;
  bool dialog;
};

constexpr ValueSetting kValueSettings[] = {
    {2, nullptr, &ShellRegisters::InputBoxFocus, false},
    {6, &ShellRegisters::CheckBox6, nullptr, true},
    {8, &ShellRegisters::CloseToTray, nullptr, true},
    {10, &ShellRegisters::NoOutput, nullptr, true},
    {12, &ShellRegisters::Firewall, nullptr, true},
    {13, &ShellRegisters::AutoInputOff, nullptr, true},
    {15, &ShellRegisters::SetInputFocusOn, nullptr, true},
    {16, &ShellRegisters::CreateHtmlOn, nullptr, true},
    {17, &ShellRegisters::AutoAiSetting, nullptr, true},
    {18, &ShellRegisters::UDPOn, nullptr, true},
    {19, &ShellRegisters::UDPSendOn, nullptr, true},
    {20, &ShellRegisters::UDPReceiveOn, nullptr, true},
    {21, &ShellRegisters::SCLearning, nullptr, true},
    {22, &ShellRegisters::LogOn, nullptr, true},
    {23, &ShellRegisters::LogScroll, nullptr, true},
    {24, &ShellRegisters::StatsSetting, nullptr, true},
    {25, &ShellRegisters::ImageWindowOn, nullptr, true},
    {26, &ShellRegisters::ShowBrainAtStart, nullptr, true},
    {27, &ShellRegisters::OutputToClipboard, nullptr, true},
    {28, nullptr, &ShellRegisters::UseK8055, true},
    {29, &ShellRegisters::UseDMX, nullptr, true},
    {90, &ShellRegisters::UseMessageBoxes, nullptr, true},
};

// Records that hold an edit box text. Records 44 and 45 (window width and height) are numbers
// kept as text and handled on their own.
struct TextSetting {
  int record;
  std::string ShellRegisters::*text;
  bool dialog;
};

constexpr TextSetting kTextSettings[] = {
    {31, &ShellRegisters::TimerLoopText, true},   {33, &ShellRegisters::UDPRXPassword, true},
    {34, &ShellRegisters::TimerLengthText, true}, {35, &ShellRegisters::STMLengthText, true},
    {37, &ShellRegisters::AiName, true},          {38, &ShellRegisters::WinLeftText, false},
    {39, &ShellRegisters::WinTopText, false},     {40, &ShellRegisters::UDPTXPassword, true},
    {41, &ShellRegisters::UDPTXIP, true},         {42, &ShellRegisters::UDPPortText, true},
    {43, &ShellRegisters::UDPLocalIP, true},      {46, &ShellRegisters::TrackText, true},
    {47, &ShellRegisters::MaxNNGenerations, true},
};

constexpr int kWinWidthRecord = 44, kWinHeightRecord = 45;
constexpr int kFirstWeightRecord = 90;   // RQWeights k is record 90 + k
constexpr int kFirstSwitchRecord = 209;  // Switches k is record 209 + k

int Get(const ShellRegisters& sh, const ValueSetting& s) { return s.byte ? sh.*s.byte : sh.*s.whole; }
constexpr int kInputBoxFocusRecord = 2;   // the one setting that keeps its whole value

void Set(ShellRegisters& sh, const ValueSetting& s, int value) {
  if (s.byte)
    sh.*s.byte = static_cast<std::uint8_t>(value & 0xff);
  else
    sh.*s.whole = s.record == kInputBoxFocusRecord ? value : value & 0xff;
}

const ValueSetting* FindValueSetting(int record) {
  for (const auto& s : kValueSettings)
    if (s.record == record) return &s;
  return nullptr;
}

const TextSetting* FindTextSetting(int record) {
  for (const auto& s : kTextSettings)
    if (s.record == record) return &s;
  return nullptr;
}

// The register value a record holds; 0 for records no register keeps.
int RegisterValue(const ShellRegisters& sh, int record) {
  if (const ValueSetting* s = FindValueSetting(record)) return Get(sh, *s);
  if (record > kFirstWeightRecord && record < kFirstWeightRecord + kRQWeightsSize)
    return sh.RQWeights[std::size_t(record - kFirstWeightRecord)];
  if (record > kFirstSwitchRecord && record < kFirstSwitchRecord + kSwitchesSize)
    return sh.Switches[std::size_t(record - kFirstSwitchRecord)];
  return 0;
}

std::string RegisterText(const ShellRegisters& sh, int record) {
  if (const TextSetting* s = FindTextSetting(record)) return sh.*s->text;
  if (record == kWinWidthRecord) return NumText(sh.WinWidth);
  if (record == kWinHeightRecord) return NumText(sh.WinHeight);
  return {};
}

}  // namespace

// ---- loading and saving ----

bool WriteAllSettings(Ai& ai) {
  auto file = SettingsFile::OpenForWriting(SettingsFilePath(ai));
  if (!file) return false;
  bool ok = true;
  for (int record = 1; record <= kLastSettingsRecord; ++record) {
    SettingsRecord r;
    r.Value = RegisterValue(ai.shell, record);
    r.SetText(RegisterText(ai.shell, record));
    ok = file->Write(record, r) && ok;
  }
  return ok;
}

namespace {

// A settings file that is not a file, or holds fewer than every record or a partial one: read as it
// is, the missing records would be zeros (every reply weight 0, an Ai that never answers).
bool SettingsFileDamaged(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(status)) return false;
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, ec))) return true;
  const auto size = std::filesystem::file_size(path, ec);
  return ec || size < kLastSettingsRecord * kSettingsRecordSize || size % kSettingsRecordSize != 0;
}

// Moves a damaged settings file aside under a name that overwrites nothing; true when it is gone.
bool SetDamagedSettingsAside(Ai& ai, const std::filesystem::path& path) {
  std::error_code ec;
  for (int k = 1; k < 1000; ++k) {
    const auto aside = HomePath(ai, "data/AiSettings_damaged" + std::to_string(k) + ".dat");
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    std::filesystem::rename(path, aside, ec);
    if (ec) break;
    ShowMsg(ai, "The settings file data/AiSettings.dat was damaged: it is kept as data/" + aside.filename().string() +
                    " and the default settings are used", "Settings");
    return true;
  }
  ShowMsg(ai, "The settings file data/AiSettings.dat is damaged and cannot be moved aside: the default settings are used",
          "Settings");
  return false;
}

}  // namespace

void LoadSettings(Ai& ai) {
  auto& sh = ai.shell;
  const std::filesystem::path path = SettingsFilePath(ai);
  std::error_code ec;
  const bool damaged = SettingsFileDamaged(path);
  if (damaged) SetDamagedSettingsAside(ai, path);
  if (damaged || (!std::filesystem::exists(path, ec) && !ec)) {
    // A new Ai: start with the default weights, so that it can answer, and keep them in a file.
    if (const auto weights = ParseRQWeights(kRQDefaultsText)) ApplyRQWeights(ai, *weights);
    WriteAllSettings(ai);
  } else if (auto file = SettingsFile::OpenForReading(path)) {
    for (const auto& s : kValueSettings) Set(sh, s, file->Read(s.record).Value);
    for (const auto& s : kTextSettings) sh.*s.text = Cut254(file->Read(s.record).text());
    sh.WinWidth = ValInt(file->Read(kWinWidthRecord).text());
    sh.WinHeight = ValInt(file->Read(kWinHeightRecord).text());
    for (int k = 1; k < kRQWeightsSize; ++k)
      sh.RQWeights[std::size_t(k)] = std::uint8_t(file->Read(kFirstWeightRecord + k).Value & 0xff);
    for (int k = 1; k < kSwitchesSize; ++k)
      sh.Switches[std::size_t(k)] = std::uint8_t(file->Read(kFirstSwitchRecord + k).Value & 0xff);

    sh.TrackNumber = ValInt(sh.TrackText);
    if (sh.WinWidth < 200 || sh.WinWidth > 2000) sh.WinWidth = 630;
    if (sh.WinHeight < 40 || sh.WinHeight > 2000) sh.WinHeight = 240;
    if (ValInt(sh.WinLeftText) != -4) {
      sh.WinLeft = sh.ScreenLeft = ValInt(sh.WinLeftText);
      sh.WinTop = sh.ScreenTop = ValInt(sh.WinTopText);
    }
    sh.TimerLength = TimerLengthFrom(sh.TimerLengthText);
  }
  sh.ShowStatsOn = sh.StatsSetting == 1 ? 1 : 0;
  sh.ImageWindowShown = sh.ImageWindowOn == 1 ? 1 : 0;
}

namespace {

constexpr int kAutoInputLedX = 100;
constexpr int kBrainDialogMaxLabel = 227;

// The settings dialog's controls, read by id.
struct DialogControls {
  Ai& ai;
  bool Box(int id) const {
    return ai.platform.ui().IsChecked(ai.shell.SettingsDialog, id);
  }
  std::string Edit(int id) const {
    return Cut254(ai.platform.ui().GetText(ai.shell.SettingsDialog, id));
  }
};

// Writes every record the dialog edits, and the records 1..47 and 90..100 it has no control for.
void WriteDialogToFile(Ai& ai, const DialogControls& dialog, SettingsFile& file) {
  auto& sh = ai.shell;
  for (int record = 1; record <= 29; ++record) {
    const ValueSetting* s = FindValueSetting(record);
    WriteSettingsValue(file, record, s && s->dialog ? dialog.Box(record) : 0);
  }
  WriteSettingsValue(file, 90, dialog.Box(90));
  for (int record = 91; record <= 100; ++record) {
    const int state = dialog.Box(record);
    WriteSettingsValue(file, record, state);
    sh.RQWeights[std::size_t(record - kFirstWeightRecord)] = std::uint8_t(state);
  }
  for (int record = 101; record <= 128; ++record)
    WriteSettingsValue(file, record, sh.RQWeights[std::size_t(record - kFirstWeightRecord)]);
  for (int record = 30; record <= 47; ++record) {
    const TextSetting* s = FindTextSetting(record);
    WriteSettingsText(file, record, s && s->dialog ? dialog.Edit(record) : std::string());
  }
  for (int record = 210; record <= 225; ++record) WriteSettingsValue(file, record, dialog.Box(record));
}

}  // namespace

void SaveSettings(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  auto& dev = ai.devices;
  dev.AnalogBar1 = std::min(dev.AnalogBar1, 92);
  dev.AnalogBar2 = std::min(dev.AnalogBar2, 92);
  ai.keywords.FilesSearchedCount = 0;
  // Every setting is read from the dialog: without it there is nothing to save.
  if (sh.SettingsDialog == 0 || !ui.WindowExists(sh.SettingsDialog)) return;
  const DialogControls dialog{ai};

  if (auto file = SettingsFile::OpenForWriting(SettingsFilePath(ai))) WriteDialogToFile(ai, dialog, *file);

  // What the changes below are measured against.
  const std::uint8_t previousSmallDisplay = sh.CheckBox6;
  const bool udpChanged = dialog.Box(18) != (sh.UDPOn == 1) || dialog.Edit(43) != sh.UDPLocalIP;
  const bool peerChanged = dialog.Edit(41) != sh.UDPTXIP || dialog.Edit(42) != sh.UDPPortText;
  const bool boardsChanged = dialog.Box(28) != (sh.UseK8055 == 1) || dialog.Box(29) != (sh.UseDMX == 1);

  // Every setting the dialog edits goes into its register.
  for (const auto& setting : kValueSettings)
    if (setting.dialog) Set(sh, setting, dialog.Box(setting.record));
  for (const auto& setting : kTextSettings) sh.*setting.text = setting.dialog ? dialog.Edit(setting.record) : "";
  for (int k = 1; k < kSwitchesSize; ++k) sh.Switches[std::size_t(k)] = dialog.Box(kFirstSwitchRecord + k);
  sh.InputBoxFocus = 0;

  if (ai.vision.UserWin != 0) ui.ShowWindow(ai.vision.UserWin, sh.Switches[5] == 1);

  sh.SendToTrayOn = sh.CloseToTray == 1 ? 1 : 0;
  SendToTray(ai);
  if (sh.CheckBox6 == 1) {
    if (platform::Canvas* canvas = ui.WindowCanvas(sh.AiWin)) {
      const platform::Rgb fill = sh.AutoInputOff == 1 ? platform::Rgb{41, 57, 41} : platform::Rgb{0, 255, 0};
      canvas->Rectangle({kAutoInputLedX, 2, 8, 8}, {0, 0, 0}, fill);
      ui.CanvasChanged(sh.AiWin);
    }
  }

  // The UDP link is set up again when its switch or an address changed.
  if (udpChanged) dev.UDPState = -1;
  if (peerChanged) {
    sh.ScroleWords = "UDP: CLOSE: reset, restart UDP...";
    Scrole(ai);
    dev.UDPState = -1;
  }
  if (sh.UDPOn == 0 && dev.UDPErrorSkip == 0) {
    devices::UDPCloseDown(ai);
    dev.UDPErrorSkip = 1;
  }
  if (sh.Switches[13] == 1) devices::UDPHostSetUp(ai);

  sh.ImageWindowShown = sh.ImageWindowOn;
  if (sh.ShowBrainAtStart == 1) {
    ai.brain.NNECellNumber = 2;
    shell::NNEShowCell(ai);
    shell::ShowBrainDialog(ai, true);
    ai.engine.NNDoneFlag = 1;
  } else {
    if (ai.brain.BrainDialog != 0) ui.ShowWindow(ai.brain.BrainDialog, false);
    if (ai.engine.NNWin != 0) ui.ShowWindow(ai.engine.NNWin, false);
  }
  if (boardsChanged) sh.PendingNotice = "Restart the Ai for settings to take effect...";

  sh.TimerLength = TimerLengthTaken(sh.TimerLengthText);   // no floor of 500 here: that is the start's
  sh.WinLeft = sh.ScreenLeft = ValInt(sh.WinLeftText);
  sh.WinTop = sh.ScreenTop = ValInt(sh.WinTopText);
  sh.TrackNumber = ValInt(sh.TrackText);
  if (ai.brain.BrainDialog != 0)
    ui.SetText(ai.brain.BrainDialog, kBrainDialogMaxLabel, "Max: " + sh.MaxNNGenerations + "     ");
  ai.analysis.STMLength = std::clamp(ValInt(sh.STMLengthText), 2, 99);

  vision::ShowImageWindow(ai);

  // A change between the normal and the small display rebuilds the main window.
  if (sh.CheckBox6 != previousSmallDisplay) {
    if (sh.CheckBox6 == 0) {
      sh.WinWidth = 630;
      sh.WinHeight = 240;
    }
    auto& loop = ai.platform.loop();
    loop.KillTimer(sh.AiWin, 1);
    // Timers 2 to 11 (a song's end, a delayed input or cell, the face...) go over to the new
    // window with the time they had left: closing the old one would lose them without a word.
    std::vector<std::pair<int, platform::EventLoop::TimerLeft>> running;
    for (int id = 2; id <= 11; ++id)
      if (const auto left = loop.TimeLeft(sh.AiWin, id)) running.emplace_back(id, *left);
    if (sh.AiWin != 0) ui.CloseWindow(sh.AiWin);
    if (ai.vision.ImageWin != 0) ui.CloseWindow(ai.vision.ImageWin);
    OpenMainWindow(ai);
    for (const auto& [id, left] : running) loop.ResumeTimer(sh.AiWin, id, left.periodMs, left.leftMs);
    SetFontsColours(ai);
    if (sh.CheckBox6 == 1) {
      if (ai.vision.ImageWin != 0) ui.ShowWindow(ai.vision.ImageWin, false);
      pipeline::ClearLeds(ai);
    }
    if (sh.MainTimerStopped != 1) {
      ai.platform.loop().SetTimer(sh.AiWin, 1, sh.TimerLength);
      if (sh.WindowHidden != 1) ui.SetFocus(sh.AiWin, 2);
    }
  }

  sh.ShowStatsOn = sh.StatsSetting == 1 ? 1 : 0;
  if (sh.ShowStatsOn == 1 && sh.CheckBox6 != 1) pipeline::ShowStats(ai);
  sh.ImageWindowShown = sh.ImageWindowOn == 1 ? 1 : 0;

  ai.platform.loop().PumpPending();
  if (sh.CheckBox6 != 1) {
    // The layout clears the pending notice; the restart notice of this save must still be shown.
    const std::string notice = sh.PendingNotice;
    ResizeMainControls(ai);
    if (sh.PendingNotice.empty()) sh.PendingNotice = notice;
  }

  // The drawing window of the image array.
  if (ai.vision.DXWin != 0) {
    ui.CloseWindow(ai.vision.DXWin);
    ai.vision.DXWin = 0;
  }
  if (sh.RQWeights[5] == 1) vision::CreateDXWindow(ai);

  if (sh.AiWin != 0 && ui.WindowExists(sh.AiWin)) {
    ai.platform.loop().SetTimer(sh.AiWin, 1, sh.TimerLength);
    if (sh.WindowHidden != 1) ui.SetFocus(sh.AiWin, 2);
  }
}

}  // namespace shell

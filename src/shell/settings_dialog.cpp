#include "shell/settings_dialog.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "devices/media.h"
#include "pipeline/input_driver.h"
#include "replies/background_replies.h"
#include "shell/input_entry.h"
#include "shell/main_window.h"
#include "shell/rq_weights.h"
#include "shell/settings_file.h"
#include "core/text.h"

namespace shell {

using platform::ControlKind;
using platform::Event;
using platform::EventKind;

namespace {

constexpr int kDialogWidth = 795, kDialogHeight = 460;
constexpr int kFirstWeightElement = 90;   // slider id - 90 is the RQWeights element
constexpr int kPeerAddressRecord = 41;
constexpr int kTrackBox = 46;
constexpr int kOpenCount = 3;             // EventCount position of the dialog's openings
constexpr int kSongStep = 10000;          // ms one arrow of the song-position bar moves
constexpr int kSongEndTimer = 2;          // main-window timer that fires at the end of a track

// The digit row gives every weight four character places, and the sliders stand 15 pixels apart:
// each place is a quarter of a slider's column, so each number stands over its own slider.
constexpr int kSliderStep = 15;
constexpr double kDigitPitch = kSliderStep / 4.0;

constexpr unsigned kAutoScroll = platform::kStyleBorder | platform::kStyleAutoScroll;
constexpr unsigned kPassword = kAutoScroll | platform::kStylePassword;

// Labels over the Reply Quality sliders and the weight numbers under them.
constexpr const char* kRQLabelRow =
    "st  lm   B  B qnv ei  K  pr  pr   E  ----ras----  sj   sj stm qn sm P  ws se nn 6p eb ec did sc";
constexpr const char* kRQNumberRow =
    " 1   2   3   4   5   6   7   8   9 10  11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28";

using platform::ControlRow;

// Hints on the fields of the link to another Ai, which say which password and which address is
// which (the help page's "Linking two Ais" tells the whole set-up).
constexpr std::string_view kReceivePasswordHint =
    "Receive password: a packet from the other Ai is acted on only when it carries this password "
    "(the other Ai's \"Pass\"). Empty: nothing received is acted on.";
constexpr std::string_view kSendPasswordHint =
    "Send password: put into every packet this Ai sends. It must be the other Ai's \"Password\".";
constexpr std::string_view kReceiveAddressHint =
    "Receive address (RX): this machine's address that this Ai listens on. Two Ais on one machine "
    "need two addresses, e.g. 127.0.0.1 and 127.0.0.2.";
constexpr std::string_view kSendAddressHint = "Send address (TX): the other Ai's receive address.";
constexpr std::string_view kPortHint = "Port: one port number for both ends, the same on both Ais.";
constexpr std::pair<int, std::string_view> kLinkHints[] = {
    {33, kReceivePasswordHint}, {63, kReceivePasswordHint}, {40, kSendPasswordHint}, {71, kSendPasswordHint},
    {43, kReceiveAddressHint},  {41, kSendAddressHint},     {42, kPortHint},         {73, kPortHint},
};

constexpr ControlKind kGroup = ControlKind::GroupBox;
constexpr ControlKind kBox = ControlKind::CheckBox;
constexpr ControlKind kEdit = ControlKind::Edit;
constexpr ControlKind kLabel = ControlKind::StaticText;
constexpr ControlKind kButton = ControlKind::Button;
constexpr ControlKind kScroll = ControlKind::ScrollBar;

// Every control but the 28 sliders, in the order they are made (client-area pixels).
constexpr ControlRow kControls[] = {
    {78, kGroup, 8, 4, 122, 206, "Show"},
    {26, kBox, 13, 19, 100, 18, "Brain Database"},
    {6, kBox, 13, 37, 80, 18, "Small display"},
    {25, kBox, 13, 55, 100, 18, "Image window"},
    {95, kBox, 13, 73, 109, 18, "Direct X window"},
    {24, kBox, 13, 91, 100, 18, "Stats"},
    {99, kBox, 13, 109, 100, 18, "Analog inputs"},
    {212, kBox, 13, 127, 100, 18, "WSB window"},
    {214, kBox, 13, 145, 100, 18, "User window"},
    {90, kBox, 13, 163, 109, 18, "Messagebox"},
    {86, kGroup, 8, 214, 305, 76, "Timer and timer events"},
    {34, kEdit, 13, 235, 45, 21, "timer length", platform::kStyleBorder},
    {64, kLabel, 63, 235, 98, 21, "Timer MilliSec"},
    {35, kEdit, 13, 261, 45, 21, "short term memory", platform::kStyleBorder},
    {65, kLabel, 63, 265, 98, 21, "Short term memory"},
    {31, kEdit, 162, 235, 43, 21, "timer loop", platform::kStyleBorder},
    {61, kLabel, 209, 237, 70, 21, "Timer loop"},
    {47, kEdit, 162, 261, 45, 21, "60", platform::kStyleBorder},
    {70, kLabel, 209, 265, 100, 21, "Max NN Generations"},
    {69, kGroup, 8, 291, 465, 164, "RQ weights"},
    {201, kButton, 13, 310, 90, 21, "RQ Defaults"},
    {205, kButton, 115, 310, 90, 21, "Save to Brain"},
    {206, kButton, 216, 310, 90, 21, "Random RQ"},
    {83, kLabel, 11, 337, 420, 17, "", 0, kDigitPitch},
    {203, kLabel, 11, 417, 420, 16, kRQLabelRow},
    {204, kLabel, 11, 433, 420, 20, kRQNumberRow},
    {87, kGroup, 137, 4, 176, 73, "Information"},
    {37, kEdit, 142, 21, 90, 21, "Name", kAutoScroll},
    {67, kLabel, 242, 25, 66, 21, "Ai name"},
    {33, kEdit, 142, 48, 90, 21, "password", kPassword},
    {63, kLabel, 242, 52, 66, 21, "Password"},
    {77, kGroup, 137, 80, 176, 73, "Audio player"},
    {304, kButton, 182, 125, 31, 21, "goto"},
    {300, kButton, 216, 125, 16, 21, "<"},
    {301, kButton, 233, 125, 16, 21, "S"},
    {311, kButton, 250, 125, 21, 21, "||"},
    {302, kButton, 273, 125, 16, 21, "P"},
    {303, kButton, 291, 125, 16, 21, ">"},
    {312, kScroll, 142, 97, 165, 20, ""},
    {46, kEdit, 142, 125, 40, 21, "PL", kAutoScroll},
    {88, kGroup, 137, 156, 176, 54, "Hardware"},
    {28, kBox, 142, 169, 130, 18, "USB interface K8055"},
    {29, kBox, 142, 187, 130, 18, "USB to DMX K8062"},
    {22, kBox, 330, 19, 72, 18, "Log activity"},
    {23, kBox, 330, 37, 72, 18, "Log scroll"},
    {202, kGroup, 320, 4, 152, 130, "General"},
    {92, kBox, 330, 55, 90, 18, "Disable Defrag"},
    {15, kBox, 330, 73, 90, 18, "Set input focus"},
    {17, kBox, 330, 91, 90, 18, "Auto Ai"},
    {8, kBox, 330, 109, 90, 18, "Send to tray"},
    {3, kGroup, 320, 135, 152, 156, "Learning"},
    {220, kBox, 330, 151, 90, 18, "LM learning"},
    {219, kBox, 330, 169, 90, 18, "6P learning"},
    {217, kBox, 330, 187, 90, 18, "WSB learning"},
    {210, kBox, 330, 205, 90, 18, "RAS learning"},
    {21, kBox, 330, 223, 130, 18, "SC learning"},
    {218, kBox, 330, 241, 90, 18, "NN learning"},
    {225, kBox, 330, 259, 90, 18, "ST learning"},
    {85, kGroup, 479, 4, 305, 130, "UDP"},
    {18, kBox, 486, 23, 285, 20, "Enable UDP (RX is the IP number of the local machine)"},
    {20, kBox, 486, 49, 35, 20, "RX"},
    {19, kBox, 486, 75, 35, 20, "TX"},
    {96, kBox, 486, 101, 135, 20, "Repeat filter"},
    {43, kEdit, 525, 49, 90, 21, "ReceiveFromIp", kAutoScroll},
    {41, kEdit, 525, 75, 90, 21, "SendToIp", kAutoScroll},
    {40, kEdit, 625, 75, 50, 21, "Remote Ai pass", kPassword},
    {71, kLabel, 680, 78, 35, 21, "Pass"},
    {42, kEdit, 625, 49, 50, 21, "port", platform::kStyleBorder},
    {73, kLabel, 680, 53, 35, 21, "Port"},
    {222, kBox, 715, 49, 60, 20, "Auto RX"},
    {223, kBox, 715, 75, 60, 20, "Auto TX"},
    {84, kGroup, 479, 135, 180, 156, "In / Out"},
    {94, kBox, 486, 150, 130, 18, "Activate on input 1602"},
    {91, kBox, 486, 168, 165, 18, "Activate on output 1629 1178"},
    {221, kBox, 486, 186, 115, 18, "Output to FTP 927"},
    {27, kBox, 486, 204, 115, 18, "Output to clipboard"},
    {215, kBox, 486, 222, 170, 18, "Send message to window 918"},
    {216, kBox, 486, 240, 160, 18, "Receive window message"},
    {16, kBox, 486, 258, 130, 18, "Create HTML 831"},
    {200, kGroup, 665, 135, 120, 156, "Filters"},
    {100, kBox, 670, 150, 90, 18, "SR filter"},
    {13, kBox, 670, 168, 90, 18, "Auto input OFF"},
    {98, kBox, 670, 186, 90, 18, "Input filter"},
    {213, kBox, 670, 204, 90, 18, "Output filter"},
    {12, kBox, 670, 222, 72, 18, "Firewall"},
    {10, kBox, 670, 240, 72, 18, "No output"},
    {403, kLabel, 555, 440, 45, 15, ""},   // the version, filled when the dialog is made
    {404, kLabel, 600, 440, 90, 15, "AiSettings.dat"},   // where the settings are kept
    {400, kButton, 707, 399, 78, 25, "Update"},
    {51, kButton, 707, 426, 78, 25, "OK"},
    {402, kButton, 707, 371, 78, 25, "Help"},
};

const ControlRow* FindControl(int id) {
  for (const auto& c : kControls)
    if (c.id == id) return &c;
  return nullptr;
}

bool IsKind(int id, ControlKind kind) {
  const ControlRow* c = FindControl(id);
  return c && c->kind == kind;
}

bool DialogExists(Ai& ai) {
  return ai.shell.SettingsDialog != 0 && ai.platform.ui().WindowExists(ai.shell.SettingsDialog);
}

// The main window's input box gets the focus back, unless the main window is in the tray.
void FocusMainWindow(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.WindowHidden != 1 && sh.AiWin != 0 && ai.platform.ui().WindowExists(sh.AiWin))
    ai.platform.ui().SetFocus(sh.AiWin, kInputBox);
}

// Centres the dialog over the main window (or keeps it where it is when there is none).
void CentreDialog(Ai& ai) {
  auto& ui = ai.platform.ui();
  const platform::Rect dialog = ui.WindowRect(ai.shell.SettingsDialog);
  if (ai.shell.AiWin == 0 || !ui.WindowExists(ai.shell.AiWin)) return;
  const platform::Rect main = ui.WindowRect(ai.shell.AiWin);
  const int left = std::max(0, main.left + (main.width - dialog.width) / 2);
  const int top = std::max(0, main.top + (main.height - dialog.height) / 2);
  ui.MoveWindow(ai.shell.SettingsDialog, {left, top, dialog.width, dialog.height});
}

// The dialog's controls from the settings file, as the opening of the dialog shows them.
void FillFromFile(Ai& ai, SettingsFile& file) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  const platform::WindowId d = sh.SettingsDialog;
  auto showBox = [&](int record) {
    if (IsKind(record, kBox)) ui.SetChecked(d, record, file.Read(record).Value != 0);
  };
  for (int record = 1; record <= 29; ++record) showBox(record);
  for (int record = 90; record <= 100; ++record) showBox(record);
  for (int record = kFirstRQSlider; record <= kLastRQSlider; ++record) {
    // A weight above 9 (a file edited by hand) is shown, and taken, as 9.
    const int weight = std::min(file.Read(record).Value & 0xff, 9);
    sh.RQWeights[std::size_t(record - kFirstWeightElement)] = std::uint8_t(weight);
  }
  for (int record = 30; record <= 47; ++record)
    if (IsKind(record, kEdit)) ui.SetText(d, record, file.Read(record).text());
  for (int record = 210; record <= 225; ++record) showBox(record);

  if (sh.AiWin != 0 && ui.WindowExists(sh.AiWin)) {
    const platform::Rect main = ui.WindowRect(sh.AiWin);
    sh.ScreenLeft = main.left;
    sh.ScreenTop = main.top;
    sh.WinWidth = main.width;
    sh.WinHeight = main.height;
  }
  sh.TrackText = ai_text::NumText(sh.TrackNumber);   // the current track replaces the stored one
  ui.SetText(d, kTrackBox, sh.TrackText);
  ShowRQWeights(ai);   // sliders and digit row
  // A peer address changed while running is shown as it is in use.
  if (file.Read(kPeerAddressRecord).text() != sh.UDPTXIP) ui.SetText(d, kPeerAddressRecord, sh.UDPTXIP);
}

// The track box shows the current play-list position.
void ShowTrack(Ai& ai) {
  ai.shell.TrackText = ai_text::NumText(ai.shell.TrackNumber);
  ai.platform.ui().SetText(ai.shell.SettingsDialog, kTrackBox, ai.shell.TrackText);
}

// The Wheat Stone Bridge display opens after a save when its window, its weight and the drawing
// window are all on.
void WSBTest(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.Switches[3] == 1 && sh.RQWeights[30] != 0 && sh.RQWeights[5] == 1) {
    ai.replies.WSBWinState = 1;
    replies::OpenWSBWindow(ai);
  }
}

void Close(Ai& ai) {
  SaveSettings(ai);
  ai.shell.SettingsOpen = 0;
  ai.platform.ui().ShowWindow(ai.shell.SettingsDialog, false);
  FocusMainWindow(ai);
}

// The dialog's buttons.
struct ButtonAction {
  int id;
  void (*run)(Ai&);
};

constexpr ButtonAction kButtons[] = {
    {kSettingsHelp,
     [](Ai& ai) {
       PutInInput(ai, "open help", true);   // the user's own request
       // Taken at once, as the typed words and Enter are, when nothing else is in the way (text
       // in the input box, a running input, an answer being corrected): a click waits for no tick.
       if (ai.pipeline.InputBusy == 0 && ai.shell.EditPause != 1 && pipeline::TypePutInText(ai)) PutInput(ai);
     }},
    {kSettingsUpdate,
     [](Ai& ai) {
       SaveSettings(ai);
       ai.shell.SettingsOpen = 1;
       // A switch of the display form rebuilt the main window and the dialog it owns: the dialog
       // stays on the screen, made again.
       if (DialogExists(ai)) FocusMainWindow(ai);
       else ShowSettingsDialog(ai);
       WSBTest(ai);
     }},
    {kSettingsOK,
     [](Ai& ai) {
       Close(ai);
       WSBTest(ai);
     }},
    {kSettingsRQDefaults, [](Ai& ai) { RQDefaults(ai); }},
    {kSettingsSaveToBrain, [](Ai& ai) { SaveRQToTF(ai, "settings"); }},
    {kSettingsRandomRQ, [](Ai& ai) { RandomRQ(ai); }},
    {kSettingsTrackBack,
     [](Ai& ai) {
       --ai.shell.TrackNumber;
       devices::playplaylist(ai);
       ShowTrack(ai);
       devices::playplaylist(ai);
     }},
    {kSettingsTrackStop,
     [](Ai& ai) {
       devices::StopSong(ai);
       ShowTrack(ai);
     }},
    {kSettingsTrackPlay,
     [](Ai& ai) {
       devices::playplaylist(ai);
       ShowTrack(ai);
     }},
    {kSettingsTrackNext,
     [](Ai& ai) {
       ++ai.shell.TrackNumber;
       devices::nextsong(ai);
       ShowTrack(ai);
     }},
    {kSettingsTrackGoto,
     [](Ai& ai) {
       ai.shell.TrackNumber = ai_text::ValInt(ai.platform.ui().GetText(ai.shell.SettingsDialog, kTrackBox));
       devices::nextsong(ai);
       ShowTrack(ai);
     }},
    {kSettingsPause, [](Ai& ai) { devices::PauseSong(ai); }},
};

// One scroll action on the song-position bar moves the player there.
void MoveSongPosition(Ai& ai, int scrollCode) {
  auto& dev = ai.devices;
  int position = -1;
  if (scrollCode == platform::kScrollThumbPosition) {
    dev.PlayState = 0;
    position = ai.platform.ui().GetValue(ai.shell.SettingsDialog, kSettingsSongPosition);
  } else {
    dev.MCICommand = "status mymp3 position";
    const int current = ai_text::ValInt(devices::MciSendString(ai, dev.MCICommand));
    position = SongStepPosition(current, scrollCode);
  }
  if (position < 0) return;
  dev.SongPositionText = ai_text::NumText(position);
  dev.MCICommand = "play mymp3 from " + dev.SongPositionText;
  devices::MciSendString(ai, dev.MCICommand);
  dev.SongPaused = 0;
  dev.MCICommand = "status mymp3 length";
  dev.SongPositionText = ai_text::Cut254(devices::MciSendString(ai, dev.MCICommand));
  dev.SongPosition = ai_text::ValInt(dev.SongPositionText);
  if (scrollCode == platform::kScrollThumbPosition) dev.PlayState = 1;
  if (dev.SongPlaying != 1 && ai.shell.AiWin != 0)
    ai.platform.loop().SetTimer(ai.shell.AiWin, kSongEndTimer, dev.SongPosition + 2000);
}

// One scroll action on a Reply Quality slider: the weight changes in memory at once; the
// thumb and the digit row follow it.
void MoveRQSlider(Ai& ai, int slider, int scrollCode) {
  auto& weight = ai.shell.RQWeights[std::size_t(slider - kFirstWeightElement)];
  switch (scrollCode) {
    case platform::kScrollLineUp:
      if (weight < 9) ++weight;
      break;
    case platform::kScrollLineDown:
      if (weight > 0) --weight;
      break;
    case platform::kScrollThumbTrack:
      weight = std::uint8_t(9 - std::clamp(ai.platform.ui().GetValue(ai.shell.SettingsDialog, slider), 0, 9));
      break;
    default:
      break;   // other actions change no weight; the thumb goes back to it below
  }
  ShowRQWeights(ai);
}

}  // namespace

void OpenSettingsDialog(Ai& ai) {
  auto& ui = ai.platform.ui();
  auto& sh = ai.shell;
  if (DialogExists(ai)) return;
  platform::WindowSpec spec;
  spec.title = sh.AiName + " - Settings";
  spec.place = {0, 0, kDialogWidth, kDialogHeight};
  spec.visible = false;
  spec.owner = sh.AiWin;
  spec.style = platform::kWindowCaption;
  Ai* self = &ai;
  sh.SettingsDialog = ui.OpenWindow(spec, [self](const Event& e) { SettingsHandler(*self, e); });
  const platform::WindowId d = sh.SettingsDialog;
  for (const auto& c : kControls) {
    // The sliders come right after the label rows they stand between.
    if (c.id == 87)
      for (int id = kFirstRQSlider; id <= kLastRQSlider; ++id)
        ui.AddControl(d, {id, kScroll, {11 + kSliderStep * (id - kFirstRQSlider), 354, 12, 60}, "", platform::kStyleVScroll});
    ui.AddControl(d, c.Spec());
  }
  ui.SetText(d, 403, sh.AiVersion);
  for (const auto& [id, hint] : kLinkHints) ui.SetToolTip(d, id, hint);
  // A small font, so that the captions fit the places the controls have.
  const platform::Font small{"", 8};
  for (const auto& c : kControls) ui.SetFont(d, c.id, small);
  for (int id = kFirstRQSlider; id <= kLastRQSlider; ++id) ui.SetFont(d, id, small);
  for (int id = kFirstRQSlider; id <= kLastRQSlider; ++id) ui.SetRange(d, id, 0, 9);
}

void ShowSettingsDialog(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  // A dialog that has gone with the main window it belonged to is not open any more.
  if (sh.SettingsOpen != 0 && DialogExists(ai)) return;
  if (!DialogExists(ai)) OpenSettingsDialog(ai);
  // The main window stays as it is: it keeps the focus rules of a shown window.
  ++sh.EventCount[kOpenCount];
  sh.SettingsOpen = 1;
  CentreDialog(ai);
  if (auto file = SettingsFile::OpenForWriting(SettingsFilePath(ai))) FillFromFile(ai, *file);
  ui.SetRange(sh.SettingsDialog, kSettingsSongPosition, 0, std::max(0, ai.devices.SongPosition));
  ui.ShowWindow(sh.SettingsDialog, true);
}

int SongStepPosition(int current, int scrollCode) {
  if (scrollCode == platform::kScrollLineDown) return current + kSongStep;
  if (scrollCode == platform::kScrollLineUp) return current > kSongStep ? current - kSongStep : 0;
  return -1;
}

bool SettingsDialogOpen(Ai& ai) { return ai.shell.SettingsOpen == 1; }

void SetSettingsControlValue(Ai& ai, int control, int value) {
  if (DialogExists(ai)) ai.platform.ui().SetValue(ai.shell.SettingsDialog, control, value);
}

void SettingsHandler(Ai& ai, const Event& e) {
  if (!DialogExists(ai)) return;
  switch (e.kind) {
    case EventKind::Close:
      Close(ai);
      break;
    case EventKind::Control:
      if (e.code == platform::kNotifyScroll) {
        if (e.control >= kFirstRQSlider && e.control <= kLastRQSlider) MoveRQSlider(ai, e.control, int(e.param));
        if (e.control == kSettingsSongPosition) MoveSongPosition(ai, int(e.param));
        break;
      }
      if (e.code != platform::kNotifyClick) break;
      for (const auto& b : kButtons)
        if (b.id == e.control) b.run(ai);
      break;
    default:
      break;   // check boxes and edits take effect when the dialog is saved
  }
}

}  // namespace shell

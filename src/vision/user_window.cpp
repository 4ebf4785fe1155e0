#include "vision/user_window.h"

#include <functional>

#include "brain/brain_file.h"
#include "core/named_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"
#include "vision/dx_window.h"
#include "vision/image_window.h"
#include "vision/parse_colour.h"
#include "vision/picture_file.h"
#include "vision/user_window_browser.h"

namespace vision {

namespace {

using ai_text::Contains;
using ai_text::NumText;
using platform::Colour;
using platform::ControlKind;
using platform::ControlSpec;

constexpr int kMainTimer = 1;
constexpr int kStartUpProgressBar = 1;   // control 1 of the start-up window
constexpr int kProgressEnd = 300;        // the end of its range
constexpr std::string_view kChecked = "110000000";
constexpr std::string_view kUnchecked = "001100000";

brain::BrainCell& Buffer(Ai& ai) { return ai.brain.NNExpandedFields; }

bool UserWindowThere(Ai& ai) {
  return ai.vision.UserWin != 0 && ai.platform.ui().WindowExists(ai.vision.UserWin);
}

// A colour text of a cell, or the default when the field is empty.
Colour FieldColour(Ai& ai, const brain::TextField& field, Colour fallback) {
  return field.empty() ? fallback : ColourOf(ParseColour(ai, field.view()));
}

// The colours of the text controls, taken from cell 933 when the window is built.
struct BuildColours {
  Colour controlBack{0, 255, 0};
  Colour controlText{0, 0, 0};
};

struct Build {
  Ai& ai;
  BuildColours colours;
  int browsers = 0;
};

ControlSpec SpecOf(const brain::BrainCell& cell, int n, ControlKind kind, unsigned style = 0) {
  return ControlSpec{n, kind, {cell.Translation1, cell.Translation2, cell.Translation3, cell.Translation4},
                     cell.Translation8.str(), style};
}

void AddWithTip(Ai& ai, const ControlSpec& spec, const brain::BrainCell& cell) {
  auto& ui = ai.platform.ui();
  ui.AddControl(ai.vision.UserWin, spec);
  const std::string_view tip = UserControlTip(cell, spec.id);
  if (!tip.empty()) ui.SetToolTip(ai.vision.UserWin, spec.id, tip);
}

// A button picture of image/ (f9 or f11 of the button's cell), once the Firewall allows its name.
platform::PictureId ButtonPicture(Ai& ai, const std::string& name) {
  const std::filesystem::path path = HomePath(ai, "image/" + name);
  return core::FileAllowed(ai, path, "image/" + name, "UserWindowButton") ? ai.platform.ui().LoadPicture(path) : 0;
}

void MakeButton(Build& b, int n) {
  Ai& ai = b.ai;
  auto& ui = ai.platform.ui();
  const brain::BrainCell& cell = Buffer(ai);
  ControlSpec spec = SpecOf(cell, n, ControlKind::Button);
  spec.text = cell.Translation7.str();
  AddWithTip(ai, spec, cell);
  // Pictures only in pairs: f9 as the button is, f11 while the mouse is over it.
  if (!cell.Translation9.empty() && !cell.Translation11.empty()) {
    ui.SetControlPicture(ai.vision.UserWin, n, ButtonPicture(ai, cell.Translation9.str()));
    ui.SetControlHoverPicture(ai.vision.UserWin, n, ButtonPicture(ai, cell.Translation11.str()));
  }
  if (!cell.Translation8.empty() && !cell.Translation10.empty()) {
    const Colour text = ColourOf(ParseColour(ai, cell.Translation8.view()));
    const Colour back = ColourOf(ParseColour(ai, cell.Translation10.view()));
    ui.SetColours(ai.vision.UserWin, n, text, back);
  }
}

void MakeTextBox(Build& b, int n, bool reportsEnter) {
  Ai& ai = b.ai;
  auto& ui = ai.platform.ui();
  const brain::BrainCell& cell = Buffer(ai);
  unsigned style = platform::kStyleBorder | platform::kStyleVScroll;
  if (reportsEnter) style |= platform::kStyleReportEnter;
  AddWithTip(ai, SpecOf(cell, n, ControlKind::MultiLineEdit, style), cell);
  ui.SetColours(ai.vision.UserWin, n, b.colours.controlText, b.colours.controlBack);
  const int points = ai_text::ValInt(cell.Translation7.view());
  if (!cell.Translation10.empty() && points > 0)
    ui.SetFont(ai.vision.UserWin, n, platform::Font{cell.Translation10.str(), points, 600});
}

void MakeCheckBox(Build& b, int n) {
  Ai& ai = b.ai;
  const brain::BrainCell& cell = Buffer(ai);
  ControlSpec spec = SpecOf(cell, n, ControlKind::CheckBox);
  spec.text = cell.Translation7.str();
  AddWithTip(ai, spec, cell);
  ai.platform.ui().SetChecked(ai.vision.UserWin, n, cell.InputCode == kChecked);
}

void MakeList(Build& b, int n) { UWListCreate(b.ai, n); }

void MakeImage(Build& b, int) { DrawUserWindowImage(b.ai, Buffer(b.ai)); }

void MakeFace(Build& b, int n) {
  b.ai.vision.FaceCell = n;
  DrawFace(b.ai, "", Buffer(b.ai).Translation1, Buffer(b.ai).Translation2);
  brain::ReadCell(b.ai, n);   // the face leaves its cell in the buffer; the build goes on with n
}

void MakeBrowser(Build& b, int n) {
  Ai& ai = b.ai;
  if (b.browsers >= kMaxBrowsers) return;
  ++b.browsers;
  ai.vision.BrowserCells[std::size_t(b.browsers)] = n;
  const brain::BrainCell& cell = Buffer(ai);
  ControlSpec spec = SpecOf(cell, n, ControlKind::WebView, platform::kStyleBorder);
  spec.text = cell.Translation8.empty() ? std::string(kBrowserHomePage) : cell.Translation8.str();
  AddWithTip(ai, spec, cell);
  if (!ai.platform.ui().HasControl(ai.vision.UserWin, n)) {
    ShowMsg(ai, "Unable to create embedded browser", "error");
    ai.vision.BrowserCells[std::size_t(b.browsers)] = 0;
    --b.browsers;
  }
}

// Where a "uwimage" picture of the given size goes (see DrawUserWindowImage).
platform::Rect ImagePlace(const brain::BrainCell& cell, int ownWidth, int ownHeight,
                          const platform::Rect& windowOuter) {
  platform::Rect place{cell.Translation1, cell.Translation2, cell.Translation3, cell.Translation4};
  if (cell.Translation3 == 0 && cell.Translation4 == 0) {
    place.width = ownWidth;
    place.height = ownHeight;
  } else if (cell.Translation3 == 0) {
    place.width = windowOuter.width;
    place.height = windowOuter.height;
  }
  return place;
}

struct ControlWord {
  std::string_view word;
  void (*make)(Build&, int);
};

// The control words in the order their controls are made; a cell gets one control for each word
// its tag program holds.
constexpr ControlWord kControlWords[] = {
    {"uwbutton", MakeButton},
    {"uwtextout", [](Build& b, int n) { MakeTextBox(b, n, false); }},
    {"uwtextin", [](Build& b, int n) { MakeTextBox(b, n, true); }},
    {"uwcheck", MakeCheckBox},
    {"uwlist", MakeList},
    {"uwimage", MakeImage},
    {"uwface", MakeFace},
    {"uwbrowser", MakeBrowser},
};

// Stops the main timer while an event of the user window is handled and starts it again after,
// unless a keyword has stopped it.
class MainTimerPause {
 public:
  explicit MainTimerPause(Ai& ai) : ai_(ai) {
    if (ai_.shell.AiWin != 0) ai_.platform.loop().KillTimer(ai_.shell.AiWin, kMainTimer);
  }
  ~MainTimerPause() {
    if (ai_.shell.AiWin != 0 && ai_.shell.MainTimerStopped != 1)
      ai_.platform.loop().SetTimer(ai_.shell.AiWin, kMainTimer, ai_.shell.TimerLength);
  }
  MainTimerPause(const MainTimerPause&) = delete;
  MainTimerPause& operator=(const MainTimerPause&) = delete;

 private:
  Ai& ai_;
};

// The start-up window, while it is still open, shows its progress bar at the end and closes: the
// user window takes its place.
void CloseStartUpWindow(Ai& ai) {
  auto& ui = ai.platform.ui();
  platform::WindowId& w = ai.shell.StartUpWin;
  if (w != 0 && ui.WindowExists(w)) {
    ui.SetValue(w, kStartUpProgressBar, kProgressEnd);
    ui.CloseWindow(w);
  }
  w = 0;
}

void FocusUserWindow(Ai& ai) {
  if (UserWindowThere(ai)) ai.platform.ui().SetFocus(ai.vision.UserWin, 0);
}

// Cells 943 and 944 take the key code as their input code before they run.
void KeyCell(Ai& ai, int cell, int key) {
  if (brain::ReadCell(ai, cell)) {
    Buffer(ai).InputCode = engine::ConvertToBinary09(key);
    brain::WriteCell(ai, cell);
  }
  engine::NNActivateCell(ai, cell, "UWH_KeyDown");
}

void ListEvent(Ai& ai, int n, int code) {
  auto& e = ai.engine;
  switch (code) {
    case platform::kNotifySelect:
      e.SwopVar = UWListGet(ai, n, 0);
      return;
    case platform::kNotifyListDoubleClick:
    case platform::kNotifyListRightClick:
      e.NNUseThisCode = code == platform::kNotifyListDoubleClick ? "110000000" : "000000001";
      ai.pipeline.ToPrint = UWListGet(ai, n, 0);
      engine::NNActivateCell(ai, n, "UWH_ListViewCLICK");
      return;
    case platform::kNotifyListColumnClick:
      e.NNUseThisCode = "111000000";
      engine::NNActivateCell(ai, n, "UWH_ListViewCOL");
      return;
    default:
      return;
  }
}

void ControlEvent(Ai& ai, const platform::Event& e) {
  auto& ui = ai.platform.ui();
  const int n = e.control;
  if (n > ai.brain.BDLastEntry || !brain::ReadCell(ai, n)) return;
  const std::string tags = Buffer(ai).WeightsMiscVar04.str();
  if (Contains(tags, "uwlist")) {
    ListEvent(ai, n, e.code);
    brain::ReadCell(ai, n);
  }
  if (Contains(tags, "uwcheck") && e.code == platform::kNotifyClick) {
    ai.engine.NNUseThisCode = std::string(ui.IsChecked(ai.vision.UserWin, n) ? kChecked : kUnchecked);
    engine::NNActivateCell(ai, n, "UWH_ListViewCheck");
    brain::ReadCell(ai, n);
  }
  if (Contains(tags, "uwbutton") && e.code == platform::kNotifyClick) {
    const std::string caption = Buffer(ai).Translation7.str();
    engine::NNActivateCell(ai, n, "UWH_Button");
    if (UserWindowThere(ai)) ui.SetText(ai.vision.UserWin, n, caption);
    FocusUserWindow(ai);
    return;
  }
  if (e.code != platform::kNotifyEnter) return;
  if (Contains(tags, "uwtextin"))
    engine::NNActivateCell(ai, n, "UWH_TextIn");
  else
    Notifications(ai, "Control id:" + NumText(n) + ", notify code:" + NumText(e.code));
}

}  // namespace

std::string_view UserControlTip(const brain::BrainCell& cell, int control) {
  constexpr int kFirstButton = 2;
  if (cell.Translation12.empty() && control == kFirstButton) return "Button number one";
  return cell.Translation12.view();
}

void CreateUserWindow(Ai& ai) {
  auto& ui = ai.platform.ui();
  auto& v = ai.vision;
  v.FaceCell = 0;
  v.BrowserCells.fill(0);
  v.BrowserLoading = 0;

  platform::WindowSpec spec;
  spec.title = "User Window";
  spec.place = {0, 0, 50, 50};
  spec.visible = false;
  brain::ReadCell(ai, kUserWindowCell);
  const brain::BrainCell& cell = Buffer(ai);
  if (cell.Translation1 > 0) spec.place.left = cell.Translation1;
  if (cell.Translation2 > 0) spec.place.top = cell.Translation2;
  if (cell.Translation3 > 0) spec.place.width = cell.Translation3;
  if (cell.Translation4 > 0) spec.place.height = cell.Translation4;
  if (cell.Translation11.empty()) {
    spec.style = platform::kWindowMaximised;   // no caption, the whole screen
  } else {
    spec.title = cell.Translation11.str();
    spec.style = platform::kWindowNormal;
  }
  Build build{ai};
  build.colours.controlBack = FieldColour(ai, cell.Translation7, Colour{0, 255, 0});
  build.colours.controlText = FieldColour(ai, cell.Translation8, Colour{0, 0, 0});
  v.UserWinBack = FieldColour(ai, cell.Translation10, Colour{0, 0, 0});

  CloseStartUpWindow(ai);
  if (UserWindowThere(ai)) CloseUserWindows(ai);
  v.UserWin = ui.OpenWindow(spec, [&ai](const platform::Event& e) { UWH(ai, e); });
  const platform::WindowId w = v.UserWin;
  ui.ClearWindow(w, v.UserWinBack);
  ui.SetColours(w, 0, build.colours.controlText, v.UserWinBack);
  ui.AddControl(w, ControlSpec{kUserStatusBar, ControlKind::StatusBar, {}, "Status..."});

  const int last = ai.brain.BDLastEntry;
  const brain::CellCheckIndex& checks = ai.brain.TFCheckIndex;
  for (int n = 2; n <= last; ++n) {
    // The index names the few cells whose tag program holds "uw": only those are read.
    if (!checks.MayHoldUserWindowTag(n) || !brain::TagProgramHas(ai, n, "uw") || !brain::ReadCell(ai, n)) continue;
    if (Buffer(ai).Translation4 < 5) Buffer(ai).Translation4 = 21;   // in the buffer only
    for (const ControlWord& word : kControlWords) {
      if (!Contains(Buffer(ai).WeightsMiscVar04.view(), word.word)) continue;
      word.make(build, n);
      if (Buffer(ai).Translation4 < 5) Buffer(ai).Translation4 = 21;
    }
  }
  ui.ShowWindow(w, ai.shell.Switches[5] == 1);
  // The window itself holds the keyboard, not its first control: keys typed into it go to the key
  // cells until the user clicks into a control.
  FocusUserWindow(ai);
  CreateImageWindow(ai);
  ShowImageWindow(ai);
}

void CloseUserWindows(Ai& ai) {
  auto& ui = ai.platform.ui();
  auto& v = ai.vision;
  // The windows inside the user window go first: the toolkit takes them down with their owner.
  if (v.ImageWin != 0) ui.CloseWindow(v.ImageWin);
  v.ImageWin = 0;
  CloseDXWindow(ai);
  if (v.UserWin != 0) ui.CloseWindow(v.UserWin);
  v.UserWin = 0;
  v.BrowserCells.fill(0);
  v.BrowserLoading = 0;
  v.KeyDownLatch = 0;
}

void UWH(Ai& ai, const platform::Event& e) {
  using platform::EventKind;
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  sh.EventMouseX = e.x;
  sh.EventMouseY = e.y;
  sh.EventControlId = e.control;
  sh.EventNotifyCode = e.code;
  switch (e.kind) {
    case EventKind::Key: {
      sh.EventMessage = 0x100;
      // Keys typed into a control belong to it; the auto-repeat of a held key is ignored.
      if (e.control != 0 || ai.vision.KeyDownLatch != 0) return;
      MainTimerPause pause(ai);
      ai.vision.KeyDownLatch = 1;
      KeyCell(ai, kUserKeyDownCell, e.code);
      FocusUserWindow(ai);
      return;
    }
    case EventKind::KeyUp: {
      sh.EventMessage = 0x101;
      ai.vision.KeyDownLatch = 0;
      if (e.control != 0) return;   // as for a key going down
      MainTimerPause pause(ai);
      KeyCell(ai, kUserKeyUpCell, e.code);
      ai.engine.NextCellNumber = 0;
      FocusUserWindow(ai);
      return;
    }
    case EventKind::Control: {
      sh.EventMessage = 0x8004;
      if (e.control <= 0) return;
      if (e.code == platform::kNotifyWebStatus || e.code == platform::kNotifyWebMessage) {
        BrowserHandler(ai, e);
        return;
      }
      MainTimerPause pause(ai);
      ControlEvent(ai, e);
      return;
    }
    case EventKind::Mouse: {
      if (e.control != 0) return;   // clicks on a control belong to the control
      if (e.code == platform::kRightUp) {
        sh.EventMessage = 0x205;
        MainTimerPause pause(ai);
        engine::NNActivateCell(ai, kUserRightClickCell, "UWH_RightClick");
        FocusUserWindow(ai);
      } else if (e.code == platform::kLeftUp) {
        sh.EventMessage = 0x202;
        MainTimerPause pause(ai);
        if (brain::ReadCell(ai, kUserWindowClickCell)) {
          Buffer(ai).Translation1 = e.x - 7;
          Buffer(ai).Translation2 = e.y - 4;
          brain::WriteCell(ai, kUserWindowClickCell);
        }
        engine::NNActivateCell(ai, kUserWindowClickCell, "UWH_LeftClick");
        FocusUserWindow(ai);
      }
      return;
    }
    case EventKind::Close:
      sh.EventMessage = 0x8002;
      ui.ShowWindow(e.window, false);   // closing only hides it
      return;
    default:
      return;
  }
}

bool DrawUserWindowImage(Ai& ai, const brain::BrainCell& cell) {
  auto& ui = ai.platform.ui();
  ai.vision.UserWinPicture = platform::Canvas();
  const std::string file = cell.Translation9.str();
  if (!UserWindowThere(ai) || file.empty()) return false;
  const auto path = core::CheckedNamedPath(ai, file, "UserWindowPicture");
  if (!path) return false;
  PictureResult loaded = LoadPictureFile(*path);
  if (!loaded.picture) {
    Trace(ai, "User window picture " + file + ": " + loaded.error);
    return false;
  }
  ai.vision.UserWinPicture = std::move(*loaded.picture);
  platform::Canvas* canvas = ui.WindowCanvas(ai.vision.UserWin);
  if (!canvas) return false;
  const platform::Canvas& picture = ai.vision.UserWinPicture;
  const platform::Rect place =
      ImagePlace(cell, picture.width(), picture.height(), ui.WindowRect(ai.vision.UserWin));
  DrawScaled(*canvas, picture, place.left, place.top, place.width, place.height);
  ui.CanvasChanged(ai.vision.UserWin);
  return true;
}

}  // namespace vision

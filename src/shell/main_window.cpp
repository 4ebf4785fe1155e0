#include "shell/main_window.h"

#include <algorithm>

#include "brain/brain_file.h"
#include "core/ai.h"
#include "shell/main_window_handler.h"
#include "pipeline/status_lights.h"
#include "core/status_line.h"
#include "vision/parse_colour.h"

namespace shell {

using platform::Colour;
using platform::ControlKind;
using platform::ControlSpec;
using platform::Font;
using platform::Rect;

namespace {

constexpr unsigned kOutputStyle = platform::kStyleBorder | platform::kStyleAutoScroll | platform::kStyleReportEnter;

// The controls of each form: id, kind, place, text, style. Widths of the normal form grow with
// WinWidth: the place's width there is WinWidth minus the number given.
struct ControlRow {
  int id;
  ControlKind kind;
  Rect place;
  const char* text;
  unsigned style;
  bool widthFromWindow;
};

constexpr ControlRow kNormalControls[] = {
    {kOutputLine, ControlKind::MultiLineEdit, {25, 72, 33, 42}, "", kOutputStyle, true},
    // Bordered like the output line: on the dark default colours the outline shows where to type.
    {kInputBox, ControlKind::MultiLineEdit, {25, 114, 33, 41}, "", platform::kStyleBorder | platform::kStyleReportEnter, true},
    {kButtonB, ControlKind::Button, {1, 95, 24, 22}, "B", 0, false},
    {kButtonS, ControlKind::Button, {1, 117, 24, 22}, "S", 0, false},
    {kButtonOK, ControlKind::Button, {1, 139, 24, 22}, "OK", 0, false},
    {kStatusBar, ControlKind::StatusBar, {0, 0, 0, 0}, "Status...", 0, false},
    {kScrollBox, ControlKind::RichEdit, {27, 10, 40, 60}, "output box",
     platform::kStyleBorder | platform::kStyleVScroll | platform::kStyleHScroll | platform::kStyleAutoScroll, true},
};

constexpr ControlRow kSmallControls[] = {
    {kOutputLine, ControlKind::MultiLineEdit, {102, 32, 174, 81}, "", platform::kStyleVScroll, false},
    {kInputBox, ControlKind::MultiLineEdit, {7, 115, 245, 21}, "",
     platform::kStyleAutoScroll | platform::kStyleReportEnter, false},
    {kButtonB, ControlKind::Button, {7, 101, 29, 13}, "B", 0, false},
    {kButtonS, ControlKind::Button, {39, 101, 29, 13}, "S", 0, false},
    {kButtonOK, ControlKind::Button, {71, 101, 29, 13}, "OK", 0, false},
    {kButtonX, ControlKind::Button, {260, 2, 17, 9}, "X", 0, false},
    {kButtonMinimise, ControlKind::Button, {241, 2, 17, 9}, "-", 0, false},
    {kImageButton, ControlKind::Button, {253, 115, 24, 22}, "", 0, false},
};

// Layout of the normal form to the client area: left L, width W and height H (after the status
// bar). Each row gives the place for H above 230 and for H of 230 or less. y and height count
// from H where the row says so; width counts back from W where it says so.
struct LayoutRow {
  int id;
  int x;
  int yTall, yLow;
  bool yFromH;
  int width;
  bool widthFromW;
  int heightTall, heightLow;
  bool heightFromH;
};

constexpr LayoutRow kLayout[] = {
    {kOutputLine, 26, -125, -83, true, 26, true, 84, 42, false},
    // 41 high, not 42: it ends where the status bar begins instead of one pixel under it.
    {kInputBox, 26, -41, -41, true, 26, true, 41, 41, false},
    {kScrollBox, 26, 20, 20, false, 26, true, -145, -103, true},
    {kButtonOK, 1, -22, -22, true, 24, false, 22, 22, false},
    {kButtonS, 1, -44, -44, true, 24, false, 22, 22, false},
    {kButtonB, 1, -66, -66, true, 24, false, 22, 22, false},
};

Rect Place(const LayoutRow& r, bool tall, int L, int W, int H) {
  const int y = (tall ? r.yTall : r.yLow) + (r.yFromH ? H : 0);
  const int height = (tall ? r.heightTall : r.heightLow) + (r.heightFromH ? H : 0);
  return Rect{L + r.x, y, r.widthFromW ? W - r.width : r.width, height};
}

constexpr int kTextControls[] = {kOutputLine, kInputBox, kScrollBox};

constexpr std::string_view kNoTrayNotice = "TRAY:       no tray to hide in: the window stays on the screen";

// Cell 816 into the record buffer; an empty cell when it cannot be read (no open store).
void ReadFontCell(Ai& ai) {
  if (!brain::ReadCell(ai, kFontColoursCell)) ai.brain.NNExpandedFields = brain::BrainCell{};
}

int Level(int v) { return std::clamp(v, 0, 255); }

void OpenControls(Ai& ai, const ControlRow* rows, std::size_t count) {
  auto& ui = ai.platform.ui();
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& r = rows[i];
    Rect place = r.place;
    if (r.widthFromWindow) place.width = ai.shell.WinWidth - r.place.width;
    ui.AddControl(ai.shell.AiWin, ControlSpec{r.id, r.kind, place, r.text, r.style});
  }
}

}  // namespace

void OpenMainWindow(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  sh.AiWinTitle = sh.AiName + " - " + sh.AiVersion;
  if (sh.WinWidth > sh.MaxMainWidth) sh.WinWidth = sh.MaxMainWidth;
  if (sh.WinWidth < 300) sh.WinWidth = 300;
  if (sh.WinLeft < 0) sh.WinLeft = 0;
  if (sh.WinTop < 0) sh.WinTop = 0;
  if (sh.FullLog == 1) {
    sh.LogFields[4] = "program START... b4 start Ai timer... 4a ...";
    PutToLog(ai);
  }
  // Opening again replaces the window (settings saved, form switched). The windows it owns (the
  // hint window, the settings dialog) go with it; the hint window is made again for the new one.
  const bool hadHints = sh.TooltipsWin != 0;
  if (sh.AiWin != 0 && ui.WindowExists(sh.AiWin)) ui.CloseWindow(sh.AiWin);

  const bool small = sh.CheckBox6 == 1;
  platform::WindowSpec spec;
  spec.title = sh.AiWinTitle;
  spec.visible = sh.WindowHidden != 1;
  if (small) {
    spec.place = {sh.WinLeft, sh.WinTop, kSmallWidth, kSmallHeight};
    spec.style = 0;
  } else {
    spec.place = {sh.WinLeft, sh.WinTop, sh.WinWidth, kNormalWindowHeight};
    spec.style = platform::kWindowNormal;
  }
  sh.AiWin = ui.OpenWindow(spec, [&ai](const platform::Event& e) { AiWinHandler(ai, e); });
  if (sh.AiIcon) ui.SetWindowIcon(sh.AiWin, sh.AiIcon);

  if (small) {
    OpenControls(ai, kSmallControls, std::size(kSmallControls));
    ui.DrawPicture(sh.AiWin, sh.SkinImage, 0, 0);
    ui.SetControlPicture(sh.AiWin, kImageButton, ui.LoadPicture(HomePath(ai, "image\\img07.bmp")));
    pipeline::ClearLeds(ai);
  } else {
    OpenControls(ai, kNormalControls, std::size(kNormalControls));
    // The small buttons take the small dialog font, so that their captions fit them.
    for (const int id : {kButtonB, kButtonS, kButtonOK}) ui.SetFont(sh.AiWin, id, Font{"", 8});
    ShowScroleLines(ai);   // back from the small display, the status box shows its lines again
  }
  if (hadHints) CreateTooltips(ai);
  // A window made again while in the tray gets its tray icon again (the old one went with the old
  // window): hidden, it must keep its way back.
  if (sh.WindowHidden == 1 && sh.SendToTrayOn == 1) SendToTray(ai);
  if (sh.WindowHidden != 1) ui.SetFocus(sh.AiWin, kInputBox);
}

void ResizeMainControls(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  const Rect client = ui.ClientRect(sh.AiWin);
  const int L = client.left, W = client.width, H = client.height - 20;
  const bool tall = H > 230;
  for (const LayoutRow& row : kLayout) ui.MoveControl(sh.AiWin, row.id, Place(row, tall, L, W, H));
  ui.MoveControl(sh.AiWin, kStatusBar, {0, client.height - 20, W, 20});
  sh.WinLeft = client.left;
  sh.WinTop = client.top;
  sh.WinWidth = client.width;
  sh.WinHeight = client.height;
  ui.SetText(sh.AiWin, kButtonB, "B");
  ui.SetText(sh.AiWin, kButtonS, "S");
  ui.SetText(sh.AiWin, kButtonOK, "OK");
  sh.PendingNotice.clear();
  // The text being typed stays in the input box: losing it to a resize helps nobody.
}

void SetFontsColours(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  const auto& cell = ai.brain.NNExpandedFields;
  if (sh.CheckBox6 != 1) {
    ReadFontCell(ai);
    sh.FontName = cell.Translation12.str();
    const int points = cell.Translation1, weight = cell.Translation2;
    const int g = Level(cell.Translation3), v = cell.Translation4;
    ui.SetFont(sh.AiWin, 0, Font{sh.FontName, points, weight, 255});
    for (const int id : kTextControls) ui.SetFont(sh.AiWin, id, Font{sh.FontName, points, weight, 0});
    const Colour back{g, g, g};
    ui.SetColours(sh.AiWin, 0, Colour{0, Level(std::max(v, 0) - 55), 0}, back);
    for (const int id : kTextControls) ui.SetColours(sh.AiWin, id, Colour{0, Level(v), 0}, back);
    ui.ClearWindow(sh.AiWin, back);
  } else {
    ui.SetFont(sh.AiWin, 0, Font{"Courier New", 8, 300, 255});
    for (const int id : kTextControls) ui.SetFont(sh.AiWin, id, Font{"Courier New", 8, 300, 0});
    ReadFontCell(ai);
    const Colour text = cell.Translation8.empty() ? Colour{0, 255, 0}
                                                  : vision::ColourOf(vision::ParseColour(ai, cell.Translation8.view()));
    const Colour back = cell.Translation10.empty() ? Colour{0, 0, 0}
                                                   : vision::ColourOf(vision::ParseColour(ai, cell.Translation10.view()));
    ui.ClearWindow(sh.AiWin, back);
    for (const int id : kTextControls) ui.SetColours(sh.AiWin, id, text, back);
    ui.SetColours(sh.AiWin, 0, text, back);
  }
  if (sh.TooltipsWin != 0) {
    ui.SetFont(sh.TooltipsWin, 0, Font{"system", 10, 200, 255});
    ui.SetColours(sh.TooltipsWin, 0, Colour{0, 0, 0}, kHintBackground);
  }
}

void ApplyColours(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  const auto& cell = ai.brain.NNExpandedFields;
  Colour text{0, 255, 0}, control{0, 0, 0}, back{0, 0, 0};
  ReadFontCell(ai);
  if (!cell.Translation7.empty()) text = vision::ColourOf(vision::ParseColour(ai, cell.Translation7.view()));
  if (!cell.Translation8.empty()) control = vision::ColourOf(vision::ParseColour(ai, cell.Translation8.view()));
  if (!cell.Translation10.empty()) back = vision::ColourOf(vision::ParseColour(ai, cell.Translation10.view()));
  ui.ClearWindow(sh.AiWin, back);
  ui.SetColours(sh.AiWin, kOutputLine, control, back);
  ui.SetColours(sh.AiWin, kInputBox, control, back);
  ui.SetColours(sh.AiWin, kScrollBox, text, back);
  ui.SetColours(sh.AiWin, 0, text, back);
  sh.StartImage = text;
}

void NNWindowFonts(Ai& ai) {
  auto& ui = ai.platform.ui();
  const platform::WindowId win = ai.engine.NNWin;
  ReadFontCell(ai);
  ai.shell.FontName = ai.brain.NNExpandedFields.Translation12.str();
  ui.SetFont(win, 0, Font{ai.shell.FontName, 10, 10, 255});
  for (const int id : kTextControls) ui.SetFont(win, id, Font{ai.shell.FontName, 6, 10, 0});
  ui.SetColours(win, 0, Colour{0, 200, 0}, Colour{0, 0, 0});
}

void SendToTray(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  if (sh.SendToTrayOn == 1) {
    // Hidden only behind an icon of it in the tray: a hidden window without one has no way back.
    if (AddTrayIcon(ai, sh.AiWin, "Double click to restore Ai " + sh.AiName, sh.TrayIcon) == 0) {
      sh.SendToTrayOn = 0;
      sh.ScroleWords = kNoTrayNotice;
      Scrole(ai);
      return;
    }
    ui.ShowWindow(sh.AiWin, false);
    sh.WindowHidden = 1;
  } else {
    // Back from the tray it comes to the front with the keyboard; a window already shown (settings
    // saved with the setting off) stays where it is in the stack of windows.
    const bool fromTray = !ui.IsVisible(sh.AiWin);
    ui.ShowWindow(sh.AiWin, true);
    if (fromTray) ui.ActivateWindow(sh.AiWin);
    sh.WindowHidden = 0;
    RemoveTrayIcon(ai, sh.AiWin);
    ui.SetFocus(sh.AiWin, kInputBox);
  }
}

int AddTrayIcon(Ai& ai, platform::WindowId window, std::string_view tipText, platform::PictureId icon) {
  if (icon == 0) return 0;
  return ai.platform.ui().AddTrayIcon(window, icon, tipText.substr(0, kTrayTipMax)) ? 1 : 0;
}

void RemoveTrayIcon(Ai& ai, platform::WindowId window) { ai.platform.ui().RemoveTrayIcon(window); }

void CreateTooltips(Ai& ai) {
  auto& sh = ai.shell;
  auto& ui = ai.platform.ui();
  // Built again on request ("aiw3"): the earlier hint window goes first, so none is left behind
  // without a handle.
  if (sh.TooltipsWin != 0) ui.CloseWindow(sh.TooltipsWin);
  platform::WindowSpec spec;
  spec.title = "Tooltips";
  spec.place = {sh.WinLeft, sh.WinTop, 100, 100};
  spec.visible = false;
  spec.style = platform::kWindowBorder;
  spec.owner = sh.AiWin;
  sh.TooltipsWin = ui.OpenWindow(spec, [&ai](const platform::Event& e) { TooltipsHandler(ai, e); });
  ui.SetColours(sh.TooltipsWin, 0, Colour{0, 0, 0}, kHintBackground);
  ui.ClearWindow(sh.TooltipsWin, kHintBackground);
}

void TooltipsHandler(Ai& ai, const platform::Event& e) {
  auto& ui = ai.platform.ui();
  if (e.kind == platform::EventKind::Close) {
    ui.CloseWindow(ai.shell.TooltipsWin);
    ai.shell.TooltipsWin = 0;
  } else if (e.kind == platform::EventKind::Mouse && e.code == platform::kLeftDown) {
    ui.BeginWindowDrag(e.window);   // the hint window has no title bar: drag it by any spot
  }
}

void EventGraphTipText(Ai& ai) { ai.shell.TooltipText.clear(); }

void CreateToolbar(Ai&) {}

}  // namespace shell

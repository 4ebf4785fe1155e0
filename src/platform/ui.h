// Windows with numbered controls, message boxes and the events they deliver.
// Texts cross this interface as code page 1252 strings, as the rest of the Ai keeps them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using WindowId = int;  // 0 is "no window"

enum class ControlKind {
  Edit, MultiLineEdit, RichEdit, Button, CheckBox, StaticText, ListBox, ComboBox,
  ListView, ScrollBar, Slider, ProgressBar, StatusBar, Picture, WebView,
  GroupBox,   // a frame with a caption around other controls
};

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Window styles (WindowSpec::style). A window without kWindowCaption has no title bar.
inline constexpr unsigned kWindowCaption = 1;     // title bar with a close box
inline constexpr unsigned kWindowResizable = 2;   // sizing border
inline constexpr unsigned kWindowMinMax = 4;      // minimise and maximise boxes
inline constexpr unsigned kWindowBorder = 8;      // thin border
inline constexpr unsigned kWindowMaximised = 16;  // shown filling the screen
inline constexpr unsigned kWindowNormal = kWindowCaption | kWindowResizable | kWindowMinMax;

struct WindowSpec {
  std::string title;
  Rect place;   // screen position and outer size
  bool visible = true;
  WindowId owner = 0;
  unsigned style = kWindowNormal;
};

// Control styles (ControlSpec::style).
inline constexpr unsigned kStyleBorder = 1;
inline constexpr unsigned kStyleVScroll = 2;
inline constexpr unsigned kStyleHScroll = 4;
inline constexpr unsigned kStyleAutoScroll = 8;
inline constexpr unsigned kStyleReportEnter = 16;   // Enter goes to the handler as kNotifyEnter
inline constexpr unsigned kStyleReadOnly = 32;
inline constexpr unsigned kStylePassword = 64;      // an edit box that shows stars
inline constexpr unsigned kStyleListHeader = 128;   // a list view shows its column title

// A control at its place; the height of a combo box counts its drop-down list.
struct ControlSpec {
  int id = 0;
  ControlKind kind = ControlKind::Edit;
  Rect place;
  std::string text;
  unsigned style = 0;
  // A static text whose characters stand in even columns this many pixels wide, each character
  // centred in its own (a row of numbers that must stand over a row of other controls); 0: the
  // font's own spacing.
  double pitch = 0;
};

// A control as one row of a constant table: dialogs list their controls this way.
struct ControlRow {
  int id;
  ControlKind kind;
  Rect place;
  const char* text;
  unsigned style = 0;
  double pitch = 0;
  ControlSpec Spec() const { return {id, kind, place, text, style, pitch}; }
};

// Key is a key going down (auto-repeat sends it again), KeyUp the key coming up; code = the key's
// virtual key code (platform/virtual_keys.h), control = the control holding the keyboard.
enum class EventKind { Timer, Close, Control, Menu, Mouse, Key, Tray, Size, Move, Custom, KeyUp };

// Notification codes of a Control event.
inline constexpr int kNotifyClick = 0;        // button click, check box toggled
inline constexpr int kNotifyEnter = 0xa00;    // Enter pressed in an edit box
inline constexpr int kNotifyChange = 0x300;   // text of an edit box changed by the user
inline constexpr int kNotifySelect = 1;       // selection of a list, combo box or list view changed
inline constexpr int kNotifyScroll = 0x114;   // slider or scroll bar moved; Event::param is the scroll code
inline constexpr int kNotifyDropDown = 7;     // the list of a combo box was opened
// List views: an item double-clicked (or Enter on it), right-clicked, the column title clicked.
inline constexpr int kNotifyListDoubleClick = -3;
inline constexpr int kNotifyListRightClick = -5;
inline constexpr int kNotifyListColumnClick = -108;
// Web views: Event::text holds the browser's status text ("Done" when a page has loaded, a text
// ending in "..." while one loads), or a message the page sent to the program.
inline constexpr int kNotifyWebStatus = 0x8010;
inline constexpr int kNotifyWebMessage = 0x8011;

// Scroll codes (Event::param of kNotifyScroll events). Up and left are the same step.
inline constexpr int kScrollLineUp = 0;        // one step up or left (arrow)
inline constexpr int kScrollLineDown = 1;      // one step down or right
inline constexpr int kScrollPageUp = 2;
inline constexpr int kScrollPageDown = 3;
inline constexpr int kScrollThumbPosition = 4; // thumb released
inline constexpr int kScrollThumbTrack = 5;    // thumb moving
inline constexpr int kScrollEnd = 8;           // a scroll action ended

// Mouse messages: Event::code of Mouse events and of Tray events (the mouse action on the icon).
inline constexpr int kMouseMove = 0x200;
inline constexpr int kLeftDown = 0x201;
inline constexpr int kLeftUp = 0x202;
inline constexpr int kLeftDoubleClick = 0x203;
inline constexpr int kRightDown = 0x204;
inline constexpr int kRightUp = 0x205;

struct Event {
  EventKind kind = EventKind::Custom;
  WindowId window = 0;
  int control = 0;   // control id, timer id or menu id; for keys the control holding the keyboard
  int code = 0;      // notification code, key code or mouse message
  int x = 0, y = 0;
  std::intptr_t param = 0;
  std::string text;   // web view status texts and page messages
};

using EventHandler = std::function<void(const Event&)>;

struct Colour {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

struct Font {
  std::string face;
  int points = 10;
  int weight = 400;    // 100 thin .. 400 normal .. 700 bold .. 900
  int charset = 0;     // kept for the callers' sake; texts are code page 1252 either way
  bool operator==(const Font&) const = default;
};

using PictureId = int;   // 0 is "no picture"

class Canvas;

// One entry of a pop-up menu; id 0 is a separator line.
struct MenuItem {
  int id = 0;
  std::string text;
  bool operator==(const MenuItem&) const = default;
};

// One menu of a window's menu bar.
struct Menu {
  std::string title;
  std::vector<MenuItem> items;
  bool operator==(const Menu&) const = default;
};

// Message box buttons and answers, with the values the Ai's callers compare against.
enum MessageBoxButtons { kMbOk = 0, kMbOkCancel = 1, kMbYesNoCancel = 3, kMbYesNo = 4 };
// Added to the buttons: the box shows a warning icon.
inline constexpr int kMbIconWarning = 0x30;
inline constexpr int kMbButtonsMask = 0x0f;
enum MessageBoxAnswer { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

class Ui {
 public:
  virtual ~Ui() = default;

  virtual WindowId OpenWindow(const WindowSpec& spec, EventHandler handler) = 0;
  // Closes the window and, first, every window it owns. The id of a closed window names nothing
  // after: every call with it does nothing (a window made again is looked up by its new id).
  virtual void CloseWindow(WindowId w) = 0;
  virtual bool WindowExists(WindowId w) const = 0;
  virtual void ShowWindow(WindowId w, bool show) = 0;
  virtual bool IsVisible(WindowId w) const = 0;
  // Takes every window off the screen now, before an ending that may take a while: the windows
  // stay, hidden, until they are closed.
  virtual void HideAllWindows() = 0;
  virtual void MoveWindow(WindowId w, const Rect& place) = 0;
  virtual Rect WindowRect(WindowId w) const = 0;   // screen position and outer size
  virtual Rect ClientRect(WindowId w) const = 0;   // 0,0 and the inner size
  virtual void SetTitle(WindowId w, std::string_view title) = 0;

  virtual void AddControl(WindowId w, const ControlSpec& c) = 0;
  // A close request sent to a control: the control goes away (nothing when there is none).
  virtual void RemoveControl(WindowId, int) {}
  virtual bool HasControl(WindowId w, int control) const = 0;
  virtual void SetText(WindowId w, int control, std::string_view text) = 0;
  virtual std::string GetText(WindowId w, int control) const = 0;
  // False when the texts set into this control go nowhere (a front end that shows the control
  // nowhere, where the program never reads it back): a caller may leave out making them.
  virtual bool TakesText(WindowId, int) const { return true; }
  virtual void SetChecked(WindowId w, int control, bool checked) = 0;
  virtual bool IsChecked(WindowId w, int control) const = 0;
  virtual void SetValue(WindowId w, int control, int value) = 0;   // sliders, scroll bars, progress
  virtual int GetValue(WindowId w, int control) const = 0;
  virtual void SetItems(WindowId w, int control, const std::vector<std::string>& items) = 0;
  virtual std::vector<std::string> GetItems(WindowId w, int control) const = 0;
  // Range of a progress bar, slider or scroll bar (0..100 until set).
  virtual void SetRange(WindowId w, int control, int low, int high) = 0;
  virtual void MoveControl(WindowId w, int control, const Rect& place) = 0;
  virtual void ShowControl(WindowId w, int control, bool show) = 0;
  virtual void SetFocus(WindowId w, int control) = 0;
  // Greys a control (false) or makes it usable again (true).
  virtual void EnableControl(WindowId, int, bool) {}
  virtual bool IsEnabled(WindowId, int) const { return true; }
  virtual void MinimiseWindow(WindowId) {}
  // Raises a shown window and gives it the keyboard, as the desktop does with a window its user
  // brings back.
  virtual void ActivateWindow(WindowId) {}
  // The screen the windows open on: 0, 0 and its size.
  virtual Rect ScreenSize() const = 0;


  // Looks. Control 0 stands for the window itself: its font and the colours that drawing uses.
  virtual void SetFont(WindowId w, int control, const Font& font) = 0;
  virtual void SetColours(WindowId w, int control, Colour text, Colour back) = 0;
  // The colour that texts drawn on the window take from now on; the drawing background stays.
  virtual void SetTextColour(WindowId w, Colour text) = 0;
  // Paints the whole client area in one colour, dropping whatever was drawn on it.
  virtual void ClearWindow(WindowId w, Colour back) = 0;
  // Draws on the window's client area (kept until the next ClearWindow).
  virtual void DrawPicture(WindowId w, PictureId picture, int x, int y) = 0;   // in its own size
  virtual void DrawText(WindowId w, int x, int y, std::string_view text) = 0;  // drawing colours
  // False when what is drawn on this window goes nowhere (a front end that shows its client area
  // nowhere): a caller may leave out making it.
  virtual bool TakesDrawings(WindowId) const { return true; }
  // Whether drawn texts fill their box with the drawing background colour (the default) or leave
  // what is under them showing.
  virtual void SetTextOpaque(WindowId, bool) {}
  // The tip shown while the mouse rests on a control.
  virtual void SetToolTip(WindowId, int, std::string_view) {}
  // True when a WebView control is a working browser (SetText opens an address, GetText is the
  // address shown); false when it is a plain label.
  virtual bool WebViewAvailable() const { return false; }

  // Pictures: JPG, GIF, BMP, PNG and ICO files. 0 when the file is missing or unreadable.
  virtual PictureId LoadPicture(const std::filesystem::path& file) = 0;
  virtual void SetControlPicture(WindowId w, int control, PictureId picture) = 0;
  // The picture a button shows while the mouse pointer is over it (0: its own picture).
  virtual void SetControlHoverPicture(WindowId, int, PictureId) {}
  virtual void SetWindowIcon(WindowId w, PictureId icon) = 0;

  // Moves the window with the mouse until the left button is released (a window without a
  // title bar dragged by any spot).
  virtual void BeginWindowDrag(WindowId w) = 0;

  // The tray icon of a window (one per window): false when the icon is 0 or the desktop has no
  // tray (nothing is added).
  // Mouse actions on it reach the window's handler as Tray events with the mouse message in code.
  virtual bool AddTrayIcon(WindowId w, PictureId icon, std::string_view tip) = 0;
  virtual void RemoveTrayIcon(WindowId w) = 0;
  virtual bool HasTrayIcon(WindowId w) const = 0;

  // The window's menu bar (an empty list removes it). Picks reach the handler as Menu events.
  virtual void SetMenuBar(WindowId w, const std::vector<Menu>& menus) = 0;

  // A pop-up menu at the mouse pointer (over the window's tray icon when the window is in the
  // tray). The entry picked reaches the window's handler as a Menu event with its id.
  virtual void PopupMenu(WindowId w, const std::vector<MenuItem>& items) = 0;

  // A modal file requester over window w; the filter is in the form "Text files (*.txt)|*.txt|"
  // (a closing "||" is allowed). Returns the chosen path, "" when cancelled.
  virtual std::string FileRequester(WindowId w, std::string_view title, std::string_view filter,
                                    const std::filesystem::path& startFolder, bool save) = 0;

  // A modal box; returns one of MessageBoxAnswer.
  virtual int MessageBox(std::string_view text, std::string_view title, int buttons) = 0;

  // Puts a text on the system clipboard.
  virtual void SetClipboardText(std::string_view text) = 0;

  // Delivers an event to the handler of its window (as the toolkit does for real input).
  virtual void SendEvent(const Event& e) = 0;

  // The drawing surface of a window's client area (sized to it), or nullptr when the backend gives
  // the window none; CanvasChanged asks the backend to show what was drawn.
  virtual Canvas* WindowCanvas(WindowId) { return nullptr; }
  virtual void CanvasChanged(WindowId) {}

  // Every status line as it is shown, for backends that print or record them (the terminal front
  // end prints them; the headless backend keeps them for tests).
  virtual void StatusLineShown(std::string_view) {}

  // Goes up with every change that may change what TakesText says of a control or TakesDrawings of
  // a window (a window or a control made or closed, a control's texts or a window's drawings let
  // go): their answers hold while it stays the same. A front end where every control takes its
  // texts and every window its drawings may leave it at 0.
  std::uint64_t TakersChanged() const { return takersChanged_; }

 protected:
  void NoteTakersChanged() { ++takersChanged_; }

 private:
  std::uint64_t takersChanged_ = 0;
};

// What TakesText said of one control, or TakesDrawings of one window, asked again only once the
// control or window asked of or the Ui's takers change: for a text set or drawn many times for
// every input (the status bars given notices, the pass counter), where asking costs as much as
// setting or drawing it.
class TakerSeen {
 public:
  bool Takes(const Ui& ui, WindowId w, int control) {
    if (!known_ || w != w_ || control != control_ || ui.TakersChanged() != changes_) {
      Remember(ui, w, control);
      takes_ = control == kDrawings ? ui.TakesDrawings(w) : ui.TakesText(w, control);
    }
    return takes_;
  }
  bool TakesDrawings(const Ui& ui, WindowId w) { return Takes(ui, w, kDrawings); }

 private:
  static constexpr int kDrawings = std::numeric_limits<int>::min();   // no control's id: the window's drawings
  void Remember(const Ui& ui, WindowId w, int control) {
    w_ = w;
    control_ = control;
    changes_ = ui.TakersChanged();
    known_ = true;
  }

  WindowId w_ = 0;
  int control_ = 0;
  std::uint64_t changes_ = 0;
  bool known_ = false;
  bool takes_ = false;
};

}  // namespace platform

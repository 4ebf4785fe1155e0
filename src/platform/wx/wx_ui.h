// The GUI backend's window table: one object implements both the Ui and the EventLoop, since they
// share the windows. Only the backend's own sources include this header. The members are defined
// by topic: wx_windows.cpp (windows, mouse, layout of dialogs), wx_controls.cpp (controls and
// their looks), wx_drawing.cpp (drawn pictures, texts and the pixel canvas), wx_tray_menus.cpp
// (tray icon, menus, requesters, message boxes, clipboard) and wx_event_loop.cpp (timers, waiting,
// posted work). Texts are code page 1252 on our side and UTF-8 in the toolkit.
#pragma once

#include <wx/wx.h>

#include <wx/evtloop.h>
#include <wx/taskbar.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "platform/wx/wx_layout.h"
#include "platform/wx/wx_platform.h"

namespace platform {

inline wxString ToWx(std::string_view text) { return wxString::FromUTF8(Cp1252ToUtf8(text)); }
inline std::string FromWx(const wxString& text) { return Utf8ToCp1252(text.utf8_string()); }
inline wxColour ToWx(Colour c) { return wxColour(c.red & 255, c.green & 255, c.blue & 255); }

// A text or picture drawn on a window, drawn again whenever the window is painted.
struct Drawn {
  PictureId picture = 0;
  int x = 0, y = 0;
  wxString text;
  wxColour fore, back;
  wxFont font;
  bool opaque = true;
};

// A press of the left button on a tray icon: when (the display server's time where the toolkit
// gives it, else our own clock) and where on the screen.
struct TrayPress {
  bool valid = false;
  bool serverTime = false;
  std::uint32_t time = 0;   // milliseconds
  bool placed = false;
  int x = 0, y = 0;
};

struct WxWindow {
  WindowId id = 0;
  // The window this one belongs to (0: none): the toolkit ends a window with its owner, so the
  // table closes it then too, and no id is left naming a window that is gone.
  WindowId owner = 0;
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  // The window itself keeps the keyboard when it gets it, instead of handing it to a control.
  bool keepsKeyboard = false;
  EventHandler handler;
  unsigned style = 0;
  std::map<int, wxWindow*> controls;
  std::map<int, ControlKind> kinds;
  std::map<int, std::pair<int, int>> ranges;   // low and high of gauges and scroll bars
  wxColour drawFore = *wxBLACK, drawBack = *wxWHITE;
  bool opaqueText = true;
  std::vector<Drawn> drawn;
  wxTaskBarIcon* tray = nullptr;
  bool trayShown = false;
  // The pixel surface of the client area: made on first use from what the window shows, and
  // painted in place of the background and pictures once something was drawn into it.
  std::unique_ptr<Canvas> canvas;
  bool canvasShown = false;
  wxBitmap canvasBitmap;
  // A dialog (a caption and no sizing border) keeps a fixed layout given in dialog-font units:
  // its places and sizes reach the screen grown by the font in use, and come back in those units.
  bool fixedLayout = false;
  LayoutScale scale;
  wxSize layoutSize;   // the outer size as last given, in layout units
  wxSize askedClient;  // the client size last asked for to fit the controls
  // Buttons added to a sizable window already on the screen show their captions only once the
  // window has been resized: it is resized by a pixel and back, right after it is drawn.
  // Where the window was asked to stand: a window manager places a window by its own rules when
  // it shows it, so the place is asked for again whenever it is moved elsewhere until this time
  // (the toolkit may show a window again once it knows the frame's size).
  // While the window is hidden, where it stands once shown again.
  wxPoint wantedPlace;
  wxLongLong keepPlaceUntil = 0;
  int placeAsksLeft = 0;   // and at most so many times
  bool nudgeWanted = false;
  wxLongLong lastTrayMenu = 0;   // when the tray's menu was last asked for
  TrayPress lastTrayPress;       // the press on the tray icon that may begin a double click
  std::unique_ptr<wxTimer> nudge;
  int nudgeStep = 0;
};

// A size the toolkit can take: it refuses negative ones and draws nothing of empty ones.
inline Rect AtLeastOnePixel(Rect r) {
  r.width = std::max(1, r.width);
  r.height = std::max(1, r.height);
  return r;
}

class WxUi final : public Ui, public EventLoop {
 public:
  explicit WxUi(WxOptions options);
  ~WxUi() override;

  // ---- windows ----

  WindowId OpenWindow(const WindowSpec& spec, EventHandler handler) override;
  void CloseWindow(WindowId w) override;
  bool WindowExists(WindowId w) const override { return windows_.count(w) != 0; }
  void ShowWindow(WindowId w, bool show) override;
  void HideAllWindows() override;
  void ActivateWindow(WindowId w) override;
  bool IsVisible(WindowId w) const override;
  void MoveWindow(WindowId w, const Rect& place) override;
  Rect WindowRect(WindowId w) const override;
  Rect ClientRect(WindowId w) const override;
  void SetTitle(WindowId w, std::string_view title) override;

  // ---- controls ----

  void AddControl(WindowId w, const ControlSpec& c) override;
  void RemoveControl(WindowId w, int control) override;

  // Resizes the window by a pixel and back, a moment apart, so that the toolkit lays out its
  // buttons' captions (see WxWindow::nudge).
  void NudgeSoon(WxWindow& win);
  bool HasControl(WindowId w, int control) const override { return Control(w, control) != nullptr; }
  void EnableControl(WindowId w, int control, bool enable) override;
  bool IsEnabled(WindowId w, int control) const override;
  void SetText(WindowId w, int control, std::string_view text) override;
  std::string GetText(WindowId w, int control) const override;
  void SetChecked(WindowId w, int control, bool checked) override;
  bool IsChecked(WindowId w, int control) const override;
  void SetRange(WindowId w, int control, int low, int high) override;
  void SetValue(WindowId w, int control, int value) override;
  int GetValue(WindowId w, int control) const override;
  void SetItems(WindowId w, int control, const std::vector<std::string>& items) override;
  std::vector<std::string> GetItems(WindowId w, int control) const override;
  void MoveControl(WindowId w, int control, const Rect& place) override;
  void ShowControl(WindowId w, int control, bool show) override;
  void SetFocus(WindowId w, int control) override;

  // ---- looks ----

  void SetFont(WindowId w, int control, const Font& font) override;
  void SetColours(WindowId w, int control, Colour text, Colour back) override;
  void SetTextColour(WindowId w, Colour text) override;
  Rect ScreenSize() const override;
  void ClearWindow(WindowId w, Colour back) override;
  void DrawPicture(WindowId w, PictureId picture, int x, int y) override;
  Canvas* WindowCanvas(WindowId w) override;
  void CanvasChanged(WindowId w) override;
  void DrawText(WindowId w, int x, int y, std::string_view text) override;
  PictureId LoadPicture(const std::filesystem::path& file) override;
  void SetTextOpaque(WindowId w, bool opaque) override;
  void SetToolTip(WindowId w, int control, std::string_view tip) override;

#ifdef AI_HAVE_WEBVIEW
  bool WebViewAvailable() const override { return true; }
#endif
  // The embedded browser; built without it, a label that says so and shows the address.
  wxWindow* NewWebView(wxWindow* parent, WindowId w, int id, const wxString& address, wxPoint pos, wxSize size,
                       long border);
  void SetControlPicture(WindowId w, int control, PictureId picture) override;
  void SetControlHoverPicture(WindowId w, int control, PictureId picture) override;
  void BeginWindowDrag(WindowId w) override;
  void SetWindowIcon(WindowId w, PictureId icon) override;
  bool AddTrayIcon(WindowId w, PictureId icon, std::string_view tip) override;
  void RemoveTrayIcon(WindowId w) override;
  bool HasTrayIcon(WindowId w) const override;

  // ---- pop-up menus, requesters and message boxes ----

  void SetMenuBar(WindowId w, const std::vector<Menu>& menus) override;
  void PopupMenu(WindowId w, const std::vector<MenuItem>& items) override;
  std::string FileRequester(WindowId w, std::string_view title, std::string_view filter,
                            const std::filesystem::path& startFolder, bool save) override;
  int MessageBox(std::string_view text, std::string_view title, int buttons) override;
  void SetClipboardText(std::string_view text) override;
  void SendEvent(const Event& e) override { Send(e); }

  // ---- event loop ----

  void SetTimer(WindowId w, int id, int ms) override;
  void KillTimer(WindowId w, int id) override;
  bool TimerRunning(WindowId w, int id) const override;
  std::optional<TimerLeft> TimeLeft(WindowId w, int id) const override;
  void ResumeTimer(WindowId w, int id, int ms, int firstMs) override;
  bool WaitEvent() override;
  void PumpPending() override;
  void Post(std::function<void()> work) override;
  void Quit() override;

  // ---- used by WxPlatform ----

  long KeysSeen() const { return keysSeen_; }
  void ScriptAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxRecord>& Boxes() const { return boxes_; }
  void ScriptRequester(std::string path) { requesterAnswers_.push_back(std::move(path)); }
  const std::vector<RequesterRecord>& Requesters() const { return requesters_; }
  void ScriptMenu(int id) { menuPicks_.push_back(id); }
  const std::vector<MenuRecord>& Menus() const { return menus_; }
  WxWindow* Find(WindowId w) {
    auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : it->second.get();
  }
  const WxWindow* Find(WindowId w) const {
    auto it = windows_.find(w);
    return it == windows_.end() ? nullptr : it->second.get();
  }
  wxWindow* Control(WindowId w, int control) const {
    const WxWindow* win = Find(w);
    if (!win) return nullptr;
    auto it = win->controls.find(control);
    return it == win->controls.end() ? nullptr : it->second;
  }
  wxWindow* Panel(WindowId w) const {
    const WxWindow* win = Find(w);
    return win ? win->panel : nullptr;
  }

 private:
  // A window timer that knows when it fires next. A first period other than the timer's own runs
  // once; the timer then repeats with its own.
  class AiTimer final : public wxTimer {
   public:
    AiTimer(WxUi& ui, WindowId w, int id) : ui_(ui), window_(w), id_(id) {}
    void Begin(int periodMs, int firstMs);
    int PeriodMs() const { return period_; }
    int LeftMs() const;
    void Notify() override;

   private:
    static std::int64_t NowMs();
    WxUi& ui_;
    WindowId window_;
    int id_;
    int period_ = 1;
    bool firstRun_ = false;      // running the first period, one shot
    std::int64_t dueMs_ = 0;     // when it fires next, on NowMs's clock
  };
  static Rgb ToRgb(const wxColour& c) { return Rgb{c.Red(), c.Green(), c.Blue()}; }
  static Rgb ToRgb(Colour c) {
    return Rgb{std::uint8_t(c.red & 255), std::uint8_t(c.green & 255), std::uint8_t(c.blue & 255)};
  }

  // Copies a picture's opaque pixels into a canvas.
  void BlitPicture(Canvas& canvas, PictureId picture, int x, int y) const;
  void ShowCanvas(WxWindow& win);
  bool IsWebView(WindowId w, int control) const;
  int Low(WindowId w, int control) const;
  void Send(const Event& e);
  void BindMouse(wxWindow* target, WindowId w, int control);
  void FitStatusBars(WxWindow& win);

  // A dialog grows until every control lies inside it, clear of its status bar: the fonts in use
  // may need more room than the layout's.
  void FitContents(WxWindow& win);

  // The client size that holds every control of a dialog, with a margin, above its status bar.
  wxSize NeededClientSize(WxWindow& win);

  // What was drawn at a spot is drawn over by the next text or picture there, so it goes.
  static void Forget(WxWindow& win, int x, int y, bool picture);
  void Paint(WxWindow& win);
  void DestroyWindow(WxWindow& win);

  // Asks again for the place a window that was just shown was asked to stand at (see
  // WxWindow::keepPlaceUntil).
  void KeepAskedPlace(WxWindow& win);
  // The outer frame of a window on the screen, with the window manager's border and title bar
  // once they are known.
  Rect OuterRect(const WxWindow& win) const;
  // The place asked for the window's frame, moved as little as needed to keep the frame inside
  // the work area of its screen.
  wxPoint PlaceInside(const WxWindow& win) const;
  void PlaceWhenShown(WxWindow& win);

  // Frees what was closed while its own handler or timer was running.
  void Bury();
  bool RunPosted();
  struct Drag {
    WindowId window = 0;
    wxPoint offset;
  };
  WxOptions options_;
  Drag drag_;
  long keysSeen_ = 0;   // keys that reached any window, for tests that type
  wxGUIEventLoop* loop_ = nullptr;
  wxEventLoopBase* previous_ = nullptr;
  std::map<WindowId, std::unique_ptr<WxWindow>> windows_;
  std::vector<std::unique_ptr<WxWindow>> graveyard_;
  std::map<std::pair<WindowId, int>, std::unique_ptr<AiTimer>> timers_;
  std::vector<std::unique_ptr<AiTimer>> deadTimers_;
  std::map<PictureId, wxBitmap> pictures_;
  std::map<PictureId, wxImage> images_;
  WindowId next_ = 1;
  PictureId nextPicture_ = 1;
  std::deque<int> answers_;
  std::vector<MessageBoxRecord> boxes_;
  std::deque<std::string> requesterAnswers_;
  std::vector<RequesterRecord> requesters_;
  std::deque<int> menuPicks_;
  std::vector<MenuRecord> menus_;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  bool quit_ = false;
};

}  // namespace platform

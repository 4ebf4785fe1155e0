// Windows of the GUI backend: frames holding one panel, where they stand and how big they are, the
// mouse on them, the dialogs that grow to their controls, and the end of a window.
#include "platform/wx/wx_ui.h"

#include <gtk/gtk.h>
#include <wx/display.h>

#include <algorithm>

#include "platform/window_place.h"
#include "platform/wx/wx_keys.h"

namespace platform {

namespace {

// The control holding the keyboard, 0 when it is the window itself (or nothing of it).
int FocusedControl(const WxWindow& win) {
  wxWindow* focus = wxWindow::FindFocus();
  if (!focus || focus == win.panel) return 0;
  for (const auto& [id, ctrl] : win.controls)
    if (ctrl == focus || ctrl->IsDescendant(focus)) return id;
  return 0;
}

int WxStyle(unsigned style) {
  int s = wxCLIP_CHILDREN;
  if (style & kWindowCaption) s |= wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
  if (style & kWindowResizable) s |= wxRESIZE_BORDER;
  if (style & kWindowMinMax) s |= wxMINIMIZE_BOX | wxMAXIMIZE_BOX;
  if (style & kWindowBorder) s |= wxBORDER_SIMPLE;
  if (!(style & (kWindowCaption | kWindowBorder | kWindowResizable))) s |= wxBORDER_NONE;
  return s;
}

// Asks the window system for the place of a window's outer frame. Before a window is shown the
// place is only a hint, and a window manager may put the window by its own rules (openbox puts it
// at the top left); the toolkit also skips a move to the place it believes the window has (it
// counts a window's place without the frame), so the move is asked of the window system directly.
void AskForPlace(wxFrame* frame, wxPoint place) {
  if (frame->IsMaximized()) return;
  gtk_window_move(GTK_WINDOW(frame->GetHandle()), place.x, place.y);
}

// The work area of the screen that holds the middle of the place (the first screen when none does).
Rect WorkAreaAt(const Rect& place) {
  int screen = wxDisplay::GetFromPoint(wxPoint(place.left + place.width / 2, place.top + place.height / 2));
  if (screen == wxNOT_FOUND) screen = 0;
  if (unsigned(screen) >= wxDisplay::GetCount()) return {};
  const wxRect area = wxDisplay(unsigned(screen)).GetClientArea();
  return {area.x, area.y, area.width, area.height};
}

}  // namespace

WxUi::WxUi(WxOptions options) : options_(options) {
  loop_ = new wxGUIEventLoop();
  previous_ = wxEventLoopBase::GetActive();
  wxEventLoopBase::SetActive(loop_);
}

WxUi::~WxUi() {
  for (auto& [id, win] : windows_) DestroyWindow(*win);
  windows_.clear();
  Bury();
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();   // frees the frames destroyed above
  wxEventLoopBase::SetActive(previous_);
  delete loop_;
}

WindowId WxUi::OpenWindow(const WindowSpec& spec, EventHandler handler) {
  auto win = std::make_unique<WxWindow>();
  win->id = next_++;
  win->handler = std::move(handler);
  win->style = spec.style;
  wxWindow* owner = nullptr;
  if (auto it = windows_.find(spec.owner); it != windows_.end()) {
    owner = it->second->frame;
    win->owner = spec.owner;
  }
  const Rect first = KeepInside(spec.place, WorkAreaAt(spec.place));
  win->frame = new wxFrame(owner, wxID_ANY, ToWx(spec.title), wxPoint(first.left, first.top),
                           wxSize(spec.place.width, spec.place.height), WxStyle(spec.style));
  win->panel = new wxPanel(win->frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxWANTS_CHARS);
  win->panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
  const WindowId id = win->id;
  WxWindow* raw = win.get();
  if ((spec.style & kWindowCaption) && !(spec.style & kWindowResizable)) {
    raw->fixedLayout = true;
    raw->scale = DialogFontScale();
    raw->layoutSize = wxSize(spec.place.width, spec.place.height);
    const Rect outer = raw->scale.ToScreen({0, 0, spec.place.width, spec.place.height});
    raw->frame->SetSize(outer.width, outer.height);
  }
  win->panel->Bind(wxEVT_PAINT, [this, raw](wxPaintEvent&) { Paint(*raw); });
  win->frame->Bind(wxEVT_CLOSE_WINDOW, [this, id](wxCloseEvent& e) {
    // The handler decides: hide into the tray, or end the program and close the window itself.
    if (e.CanVeto()) e.Veto();
    Send(Event{EventKind::Close, id});
  });
  win->frame->Bind(wxEVT_SIZE, [this, id, raw](wxSizeEvent& e) {
    e.Skip();
    raw->panel->SetSize(raw->frame->GetClientSize());
    FitStatusBars(*raw);
    FitContents(*raw);   // the window manager's borders may have taken room from a dialog
    KeepAskedPlace(*raw);   // a window grown by its frame may reach over the screen's edge
    const wxSize client = raw->frame->GetClientSize();
    Send(Event{EventKind::Size, id, 0, 0, client.x, client.y});
  });
  win->frame->Bind(wxEVT_MENU, [this, id](wxCommandEvent& e) { Send(Event{EventKind::Menu, id, e.GetId()}); });
  win->frame->Bind(wxEVT_MOVE, [this, id](wxMoveEvent& e) {
    e.Skip();
    if (WxWindow* moved = Find(id)) KeepAskedPlace(*moved);
    Send(Event{EventKind::Move, id, 0, 0, e.GetPosition().x, e.GetPosition().y});
  });
  BindMouse(win->panel, id, 0);
  // A drag started by BeginWindowDrag moves the window until the left button comes up.
  win->panel->Bind(wxEVT_MOTION, [this, id, raw](wxMouseEvent& e) {
    e.Skip();
    if (drag_.window == id && e.LeftIsDown()) raw->frame->Move(wxGetMousePosition() - drag_.offset);
  });
  auto endDrag = [this, id, raw](wxMouseEvent& e) {
    e.Skip();
    if (drag_.window != id) return;
    drag_.window = 0;
    if (raw->panel->HasCapture()) raw->panel->ReleaseMouse();
  };
  win->panel->Bind(wxEVT_LEFT_UP, endDrag);
  win->panel->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { drag_.window = 0; });
  // A panel hands the keyboard on to one of its controls whenever it gets it, unless the window
  // was asked to keep it.
  win->panel->Bind(wxEVT_SET_FOCUS, [raw](wxFocusEvent& e) {
    if (!raw->keepsKeyboard) e.Skip();
  });
  // Keys reach the handler with their virtual key codes and the control holding the keyboard (0
  // when it is the window itself). A key going down is seen here wherever the keyboard is; a key
  // coming up rises from the control to the window.
  // A window asked to keep the keyboard itself (its handler takes the keys, as the user window's
  // does) gets Tab like any other key: the toolkit would move the keyboard into one of its
  // controls with it, and the keys after it, the Tab's own release too, would go there.
  win->panel->Bind(wxEVT_CHAR_HOOK, [this, id, raw](wxKeyEvent& e) {
    const int control = FocusedControl(*raw);
    if (e.GetKeyCode() != WXK_TAB || control != 0 || !raw->keepsKeyboard) e.Skip();
    ++keysSeen_;
    if (const int key = VirtualKeyCode(e.GetKeyCode())) Send(Event{EventKind::Key, id, control, key});
  });
  win->panel->Bind(wxEVT_KEY_UP, [this, id, raw](wxKeyEvent& e) {
    e.Skip();
    if (const int key = VirtualKeyCode(e.GetKeyCode())) Send(Event{EventKind::KeyUp, id, FocusedControl(*raw), key});
  });
  win->panel->SetSize(win->frame->GetClientSize());
  raw->wantedPlace = wxPoint(spec.place.left, spec.place.top);
  windows_[id] = std::move(win);
  if (spec.style & kWindowMaximised) raw->frame->Maximize(true);
  if (spec.visible) {
    raw->frame->Show();
    PlaceWhenShown(*raw);
  }
  return id;
}

void WxUi::CloseWindow(WindowId w) {
  auto it = windows_.find(w);
  if (it == windows_.end()) return;
  // The windows it owns go first: the toolkit would end them with it behind the table's back.
  std::vector<WindowId> owned;
  for (const auto& [id, win] : windows_)
    if (win->owner == w) owned.push_back(id);
  for (const WindowId id : owned) CloseWindow(id);
  it = windows_.find(w);
  DestroyWindow(*it->second);
  graveyard_.push_back(std::move(it->second));   // its handler may be running right now
  windows_.erase(it);
}

void WxUi::ShowWindow(WindowId w, bool show) {
  if (WxWindow* win = Find(w)) {
    const bool appears = show && !win->frame->IsShown();
    // A window hidden comes back where it was last seen, wherever the user had moved it.
    if (!show && win->frame->IsShown()) {
      const Rect outer = OuterRect(*win);
      win->wantedPlace = wxPoint(outer.left, outer.top);
    }
    win->frame->Show(show);
    if (show && win->frame->IsIconized()) win->frame->Iconize(false);
    if (appears) PlaceWhenShown(*win);
  }
}

void WxUi::HideAllWindows() {
  for (auto& [id, win] : windows_)
    if (win->frame && win->frame->IsShown()) win->frame->Hide();
  // The requests go to the display now, not when the event loop next runs.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
}

void WxUi::ActivateWindow(WindowId w) {
  WxWindow* win = Find(w);
  // A window shown for the first time reaches the screen only once the window manager has told
  // the toolkit the size of its frame; the window manager activates a new window itself.
  if (!win || !win->frame->IsShown() || !gtk_widget_get_visible(win->frame->GetHandle())) return;
  // Raised and activated with the time of the user's last click or key, so that the window
  // manager sees the user asking for it.
  win->frame->Raise();
}

bool WxUi::IsVisible(WindowId w) const {
  const WxWindow* win = Find(w);
  return win && win->frame->IsShown();
}

void WxUi::MoveWindow(WindowId w, const Rect& place) {
  WxWindow* win = Find(w);
  if (!win) return;
  win->wantedPlace = wxPoint(place.left, place.top);
  if (win->keepPlaceUntil != 0) win->placeAsksLeft = 3;   // a place asked for anew while it settles
  if (!win->fixedLayout) {
    win->frame->SetSize(std::max(1, place.width), std::max(1, place.height));
    AskForPlace(win->frame, PlaceInside(*win));
    return;
  }
  // A dialog moves to the screen place given; its size is in layout units.
  win->layoutSize = wxSize(place.width, place.height);
  const Rect outer = AtLeastOnePixel(win->scale.ToScreen({0, 0, place.width, place.height}));
  // The room the controls need is asked for in the same move: the window manager answers a
  // resize later, and a second one would race the first.
  // The frame's borders are the window manager's, known only once it is shown: the client size
  // is what is asked for.
  const wxSize borders = win->frame->GetSize() - win->frame->GetClientSize();
  win->askedClient = wxSize();
  const wxSize need = NeededClientSize(*win);
  win->frame->SetClientSize(std::max(outer.width - borders.x, need.x), std::max(outer.height - borders.y, need.y));
  win->panel->SetSize(win->frame->GetClientSize());
  FitStatusBars(*win);
  AskForPlace(win->frame, PlaceInside(*win));
}

Rect WxUi::WindowRect(WindowId w) const {
  const WxWindow* win = Find(w);
  if (!win) return {};
  // The outer frame's corner: where a window is asked to stand is where its frame stands.
  const Rect outer = OuterRect(*win);
  const wxRect r = win->frame->GetScreenRect();
  if (win->fixedLayout) return {outer.left, outer.top, win->layoutSize.x, win->layoutSize.y};
  return {outer.left, outer.top, r.width, r.height};
}

Rect WxUi::OuterRect(const WxWindow& win) const {
  const wxSize size = win.frame->GetSize();
  GtkWidget* widget = win.frame->GetHandle();
  GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!win.frame->IsShown() || !gdk || !gdk_window_is_viewable(gdk)) {
    // Not on the screen: where it will stand (where it was last seen, or asked to stand since).
    const Rect asked{win.wantedPlace.x, win.wantedPlace.y, size.x, size.y};
    return KeepInside(asked, WorkAreaAt(asked));
  }
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  return {frame.x, frame.y, frame.width, frame.height};
}

wxPoint WxUi::PlaceInside(const WxWindow& win) const {
  Rect asked = OuterRect(win);
  asked.left = win.wantedPlace.x;
  asked.top = win.wantedPlace.y;
  const Rect placed = KeepInside(asked, WorkAreaAt(asked));
  return wxPoint(placed.left, placed.top);
}

Rect WxUi::ClientRect(WindowId w) const {
  const WxWindow* win = Find(w);
  if (!win) return {};
  const wxSize s = win->frame->GetClientSize();
  if (win->fixedLayout) return {0, 0, win->scale.XToLayout(s.x), win->scale.YToLayout(s.y)};
  return {0, 0, s.x, s.y};
}

void WxUi::SetTitle(WindowId w, std::string_view title) {
  if (WxWindow* win = Find(w)) win->frame->SetTitle(ToWx(title));
}

// Resizes the window by a pixel and back, a moment apart, so that the toolkit lays out its
// buttons' captions (see WxWindow::nudge).
void WxUi::NudgeSoon(WxWindow& win) {
  win.nudgeWanted = false;
  if (win.nudge) {
    if (!win.nudge->IsRunning() && win.nudgeStep % 2 == 0) win.nudge->StartOnce(200);
    return;
  }
  win.nudge = std::make_unique<wxTimer>();
  const WindowId id = win.id;
  win.nudge->Bind(wxEVT_TIMER, [this, id](wxTimerEvent&) {
    WxWindow* w = Find(id);
    if (!w || !w->frame) return;
    const wxSize size = w->frame->GetSize();
    if (w->nudgeStep++ % 2 == 0) {
      w->frame->SetSize(size.x, size.y + 1);
      w->nudge->StartOnce(200);
    } else {
      w->frame->SetSize(size.x, size.y - 1);
    }
  });
  win.nudge->StartOnce(200);
}

void WxUi::BeginWindowDrag(WindowId w) {
  WxWindow* win = Find(w);
  if (!win || win->panel->HasCapture()) return;
  drag_.window = w;
  win->keepPlaceUntil = 0;   // the user moves it now
  drag_.offset = wxGetMousePosition() - win->frame->GetPosition();
  win->panel->CaptureMouse();
}

void WxUi::SetWindowIcon(WindowId w, PictureId icon) {
  WxWindow* win = Find(w);
  auto it = pictures_.find(icon);
  if (!win || it == pictures_.end()) return;
  wxIcon i;
  i.CopyFromBitmap(it->second);
  win->frame->SetIcon(i);
}

void WxUi::Send(const Event& e) {
  WxWindow* win = Find(e.window);
  if (!win || !win->handler) return;
  EventHandler handler = win->handler;   // the handler may close its own window
  handler(e);
}

void WxUi::BindMouse(wxWindow* target, WindowId w, int control) {
  const std::pair<wxEventTypeTag<wxMouseEvent>, int> actions[] = {
      {wxEVT_MOTION, kMouseMove},          {wxEVT_LEFT_DOWN, kLeftDown}, {wxEVT_LEFT_UP, kLeftUp},
      {wxEVT_LEFT_DCLICK, kLeftDoubleClick}, {wxEVT_RIGHT_DOWN, kRightDown}, {wxEVT_RIGHT_UP, kRightUp},
  };
  for (const auto& [type, message] : actions) {
    const int code = message;
    target->Bind(type, [this, w, control, target, code](wxMouseEvent& e) {
      e.Skip();
      // Positions are client coordinates of the window, wherever the pointer is.
      WxWindow* win = Find(w);
      wxPoint p = e.GetPosition();
      if (win && target != win->panel) p = win->panel->ScreenToClient(target->ClientToScreen(p));
      if (win && win->fixedLayout) p = wxPoint(win->scale.XToLayout(p.x), win->scale.YToLayout(p.y));
      Send(Event{EventKind::Mouse, w, control, code, p.x, p.y});
    });
  }
}

void WxUi::FitStatusBars(WxWindow& win) {
  const wxSize client = win.panel->GetClientSize();
  const int h = StatusBarHeight();
  // While the toolkit learns the window manager's frame it gives a shown window a pixel or two for
  // a moment: a bar that narrow has fields narrower than their borders, which the toolkit draws
  // with invalid (negative) rectangles. The bar waits for the real size.
  if (client.x < 2 * h || client.y < h) return;
  for (auto& [id, ctrl] : win.controls) {
    if (win.kinds[id] != ControlKind::StatusBar) continue;
    ctrl->SetSize(0, client.y - h, client.x, h);
  }
}

// A dialog grows until every control lies inside it, clear of its status bar: the fonts in use
// may need more room than the layout's.
void WxUi::FitContents(WxWindow& win) {
  if (!win.fixedLayout) return;
  const wxSize need = NeededClientSize(win);
  const wxSize client = win.frame->GetClientSize();
  if (client.x >= need.x && client.y >= need.y) return;
  // Asked once for each size: a screen too small for the dialog must not start a resize loop.
  const wxSize ask(std::max(client.x, need.x), std::max(client.y, need.y));
  if (ask == win.askedClient) return;
  win.askedClient = ask;
  win.frame->SetClientSize(ask);
  win.panel->SetSize(win.frame->GetClientSize());
  FitStatusBars(win);
}

// The client size that holds every control of a dialog, with a margin, above its status bar.
wxSize WxUi::NeededClientSize(WxWindow& win) {
  int right = 0, bottom = 0;
  bool statusBar = false;
  for (auto& [id, ctrl] : win.controls) {
    if (win.kinds[id] == ControlKind::StatusBar) {
      statusBar = true;
      continue;
    }
    const wxRect r = ctrl->GetRect();
    right = std::max(right, r.GetRight() + 1);
    bottom = std::max(bottom, r.GetBottom() + 1);
  }
  constexpr int kMargin = 4;
  return wxSize(right + kMargin, bottom + kMargin + (statusBar ? StatusBarHeight() : 0));
}

void WxUi::DestroyWindow(WxWindow& win) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->first.first == win.id) {
      it->second->Stop();
      deadTimers_.push_back(std::move(it->second));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  if (win.tray) {
    win.tray->RemoveIcon();
    win.tray->Destroy();
    win.tray = nullptr;
  }
  win.handler = nullptr;
  if (win.nudge) win.nudge->Stop();
  if (win.frame) {
    win.frame->Hide();      // gone from the screen now; the toolkit frees it when idle
    win.frame->Destroy();
  }
  win.frame = nullptr;
}

void WxUi::PlaceWhenShown(WxWindow& win) {
  constexpr int kKeepPlaceMs = 3000;
  win.keepPlaceUntil = wxGetLocalTimeMillis() + kKeepPlaceMs;
  win.placeAsksLeft = 3;
  AskForPlace(win.frame, PlaceInside(win));
}

void WxUi::KeepAskedPlace(WxWindow& win) {
  if (win.keepPlaceUntil == 0 || !win.frame) return;
  if (wxGetLocalTimeMillis() > win.keepPlaceUntil) {
    win.keepPlaceUntil = 0;
    return;
  }
  if (win.placeAsksLeft < 1 || !win.frame->IsShown()) return;
  const Rect outer = OuterRect(win);
  const wxPoint place = PlaceInside(win);
  if (wxPoint(outer.left, outer.top) == place) return;
  --win.placeAsksLeft;
  AskForPlace(win.frame, place);
}

// Frees what was closed while its own handler or timer was running.
void WxUi::Bury() {
  deadTimers_.clear();
  graveyard_.clear();
}

}  // namespace platform

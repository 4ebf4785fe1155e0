// The GUI backend on wxWidgets. Windows are frames holding one panel; controls sit on the panel at
// the coordinates the callers give, the way the Ai places them. Every toolkit event becomes one
// platform Event delivered to the window's handler. Texts are code page 1252 on our side and
// UTF-8 in the toolkit.
#include "platform/wx/wx_platform.h"

#include <wx/wx.h>

#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/taskbar.h>
#include <wx/uiaction.h>
#ifdef AI_HAVE_WEBVIEW
#include <wx/webview.h>
#endif

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "platform/network_state.h"
#include "platform/wx/wx_layout.h"

namespace platform {

namespace {

wxString ToWx(std::string_view text) { return wxString::FromUTF8(Cp1252ToUtf8(text)); }
std::string FromWx(const wxString& text) { return Utf8ToCp1252(text.utf8_string()); }
wxColour ToWx(Colour c) { return wxColour(c.red & 255, c.green & 255, c.blue & 255); }

// The toolkit is started once per process and kept until the process ends.
class AiApp final : public wxApp {
 public:
  bool OnInit() override { return true; }
  // The toolkit's own debug checks would open a dialog that nothing closes in an unattended run.
  void OnAssertFailure(const wxChar*, int, const wxChar*, const wxChar*, const wxChar*) override {}
};

bool StartToolkit() {
  static int started = -1;
  if (started >= 0) return started == 1;
  started = 0;
  wxApp::SetInstance(new AiApp());
  static int argc = 1;
  static char name[] = "ai";
  static char* argv[] = {name, nullptr};
  wxDISABLE_DEBUG_SUPPORT();
  if (!wxEntryStart(argc, argv)) return false;
  if (!wxTheApp || !wxTheApp->CallOnInit()) return false;
  // The Ai ends when Run is 0, not when a window closes (the start-up window is the first to go).
  wxTheApp->SetExitOnFrameDelete(false);
  wxInitAllImageHandlers();
  InstallCompactLooks();
  wxLog::EnableLogging(false);   // image and font complaints stay out of the user's way
  started = 1;
  return true;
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

struct Drawn {
  PictureId picture = 0;
  int x = 0, y = 0;
  wxString text;
  wxColour fore, back;
  wxFont font;
  bool opaque = true;
};

}  // namespace

class WxUi;

struct WxWindow {
  WindowId id = 0;
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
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
  // it first shows it, so the place is asked for again once it is shown.
  wxPoint wantedPlace;
  bool nudgeWanted = false;
  wxLongLong lastTrayMenu = 0;   // when the tray's menu was last asked for
  std::unique_ptr<wxTimer> nudge;
  int nudgeStep = 0;
};

namespace {

// A size the toolkit can take: it refuses negative ones and draws nothing of empty ones.
Rect AtLeastOnePixel(Rect r) {
  r.width = std::max(1, r.width);
  r.height = std::max(1, r.height);
  return r;
}

// A control that scrolls its contents needs room for its scroll bars, or the toolkit cannot lay
// them out (a window squeezed very small still gets working boxes, overlapping if need be).
Rect FitForKind(ControlKind kind, Rect r) {
  r = AtLeastOnePixel(r);
  constexpr int kScrolledMinimum = 16;
  switch (kind) {
    case ControlKind::MultiLineEdit:
    case ControlKind::RichEdit:
    case ControlKind::ListBox:
    case ControlKind::ListView:
      r.width = std::max(kScrolledMinimum, r.width);
      r.height = std::max(kScrolledMinimum, r.height);
      break;
    default:
      break;
  }
  return r;
}

}  // namespace

// The Ui and the EventLoop share the window table, so one object implements both.
class WxUi final : public Ui, public EventLoop {
 public:
  explicit WxUi(WxOptions options) : options_(options) {
    loop_ = new wxGUIEventLoop();
    previous_ = wxEventLoopBase::GetActive();
    wxEventLoopBase::SetActive(loop_);
  }

  ~WxUi() override {
    for (auto& [id, win] : windows_) DestroyWindow(*win);
    windows_.clear();
    Bury();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();   // frees the frames destroyed above
    wxEventLoopBase::SetActive(previous_);
    delete loop_;
  }

  // ---- windows ----

  WindowId OpenWindow(const WindowSpec& spec, EventHandler handler) override {
    auto win = std::make_unique<WxWindow>();
    win->id = next_++;
    win->handler = std::move(handler);
    win->style = spec.style;
    wxWindow* owner = nullptr;
    if (auto it = windows_.find(spec.owner); it != windows_.end()) owner = it->second->frame;
    win->frame = new wxFrame(owner, wxID_ANY, ToWx(spec.title), wxPoint(spec.place.left, spec.place.top),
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
      const wxSize client = raw->frame->GetClientSize();
      Send(Event{EventKind::Size, id, 0, 0, client.x, client.y});
    });
    win->frame->Bind(wxEVT_MENU, [this, id](wxCommandEvent& e) { Send(Event{EventKind::Menu, id, e.GetId()}); });
    win->frame->Bind(wxEVT_MOVE, [this, id](wxMoveEvent& e) {
      e.Skip();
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
    win->panel->Bind(wxEVT_CHAR_HOOK, [this, id, raw](wxKeyEvent& e) {
      e.Skip();
      ++keysSeen_;
      // The control holding the keyboard, 0 when it is the window itself.
      int control = 0;
      if (wxWindow* focus = wxWindow::FindFocus(); focus && focus != raw->panel)
        for (const auto& [cid, ctrl] : raw->controls)
          if (ctrl == focus || ctrl->IsDescendant(focus)) control = cid;
      Send(Event{EventKind::Key, id, control, e.GetKeyCode()});
    });
    win->panel->Bind(wxEVT_KEY_UP, [this, id](wxKeyEvent& e) {
      e.Skip();
      Send(Event{EventKind::KeyUp, id, 0, e.GetKeyCode()});
    });
    win->panel->SetSize(win->frame->GetClientSize());
    raw->wantedPlace = wxPoint(spec.place.left, spec.place.top);
    windows_[id] = std::move(win);
    if (spec.style & kWindowMaximised) raw->frame->Maximize(true);
    if (spec.visible) {
      raw->frame->Show();
      if (!raw->frame->IsMaximized()) raw->frame->Move(raw->wantedPlace);
    }
    return id;
  }

  void CloseWindow(WindowId w) override {
    auto it = windows_.find(w);
    if (it == windows_.end()) return;
    DestroyWindow(*it->second);
    graveyard_.push_back(std::move(it->second));   // its handler may be running right now
    windows_.erase(it);
  }

  bool WindowExists(WindowId w) const override { return windows_.count(w) != 0; }

  void ShowWindow(WindowId w, bool show) override {
    if (WxWindow* win = Find(w)) {
      const bool appears = show && !win->frame->IsShown();
      win->frame->Show(show);
      if (show && win->frame->IsIconized()) win->frame->Iconize(false);
      if (appears && !win->frame->IsMaximized()) win->frame->Move(win->wantedPlace);
    }
  }

  bool IsVisible(WindowId w) const override {
    const WxWindow* win = Find(w);
    return win && win->frame->IsShown();
  }

  void MoveWindow(WindowId w, const Rect& place) override {
    WxWindow* win = Find(w);
    if (!win) return;
    win->wantedPlace = wxPoint(place.left, place.top);
    if (!win->fixedLayout) {
      win->frame->SetSize(place.left, place.top, std::max(1, place.width), std::max(1, place.height));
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
    win->frame->Move(place.left, place.top);
    win->frame->SetClientSize(std::max(outer.width - borders.x, need.x), std::max(outer.height - borders.y, need.y));
    win->panel->SetSize(win->frame->GetClientSize());
    FitStatusBars(*win);
  }

  Rect WindowRect(WindowId w) const override {
    const WxWindow* win = Find(w);
    if (!win) return {};
    const wxRect r = win->frame->GetScreenRect();
    if (win->fixedLayout) return {r.x, r.y, win->layoutSize.x, win->layoutSize.y};
    return {r.x, r.y, r.width, r.height};
  }

  Rect ClientRect(WindowId w) const override {
    const WxWindow* win = Find(w);
    if (!win) return {};
    const wxSize s = win->frame->GetClientSize();
    if (win->fixedLayout) return {0, 0, win->scale.XToLayout(s.x), win->scale.YToLayout(s.y)};
    return {0, 0, s.x, s.y};
  }

  void SetTitle(WindowId w, std::string_view title) override {
    if (WxWindow* win = Find(w)) win->frame->SetTitle(ToWx(title));
  }

  // ---- controls ----

  void AddControl(WindowId w, const ControlSpec& c) override {
    WxWindow* win = Find(w);
    if (!win) return;
    if (auto old = win->controls.find(c.id); old != win->controls.end()) {
      old->second->Destroy();
      win->controls.erase(old);
    }
    wxWindow* parent = win->panel;
    const Rect place = FitForKind(c.kind, win->scale.ToScreen(c.place));
    const wxPoint pos(place.left, place.top);
    const wxSize size(place.width, place.height);
    const wxString text = ToWx(c.text);
    const int border = (c.style & kStyleBorder) ? wxBORDER_SUNKEN : wxBORDER_NONE;
    wxWindow* ctrl = nullptr;
    switch (c.kind) {
      case ControlKind::Edit:
      case ControlKind::MultiLineEdit:
      case ControlKind::RichEdit: {
        long s = border;
        if (c.kind != ControlKind::Edit) s |= wxTE_MULTILINE;
        if (c.kind == ControlKind::RichEdit) s |= wxTE_RICH2;
        if (c.style & kStyleVScroll) s |= wxVSCROLL;
        if (c.style & kStyleHScroll) s |= wxHSCROLL | wxTE_DONTWRAP;
        if (c.style & kStyleReadOnly) s |= wxTE_READONLY;
        if (c.style & kStylePassword) s |= wxTE_PASSWORD;
        if (c.style & kStyleReportEnter) s |= wxTE_PROCESS_ENTER;
        auto* t = new wxTextCtrl(parent, wxID_ANY, text, pos, size, s);
        const int id = c.id;
        if (c.style & kStyleReportEnter) {
          // Enter goes to the handler instead of into the text.
          t->Bind(wxEVT_KEY_DOWN, [this, w, id](wxKeyEvent& e) {
            if ((e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) && !e.HasAnyModifiers())
              Send(Event{EventKind::Control, w, id, kNotifyEnter});
            else
              e.Skip();
          });
          t->Bind(wxEVT_TEXT_ENTER, [this, w, id](wxCommandEvent&) {
            Send(Event{EventKind::Control, w, id, kNotifyEnter});
          });
        }
        t->Bind(wxEVT_TEXT, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyChange}); });
        ctrl = t;
        break;
      }
      case ControlKind::Button: {
        auto* b = new wxButton(parent, wxID_ANY, text, pos, size, wxBU_EXACTFIT);
        const int id = c.id;
        b->Bind(wxEVT_BUTTON, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyClick}); });
        ctrl = b;
        break;
      }
      case ControlKind::CheckBox: {
        auto* b = new wxCheckBox(parent, wxID_ANY, text, pos, size);
        const int id = c.id;
        b->Bind(wxEVT_CHECKBOX, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyClick}); });
        ctrl = b;
        break;
      }
      case ControlKind::StaticText:
        ctrl = new wxStaticText(parent, wxID_ANY, text, pos, size, border | wxST_NO_AUTORESIZE);
        break;
      case ControlKind::WebView:
        ctrl = NewWebView(parent, w, c.id, text, pos, size, border);
        break;
      case ControlKind::ListBox: {
        auto* l = new wxListBox(parent, wxID_ANY, pos, size, 0, nullptr, border | wxLB_SINGLE);
        const int id = c.id;
        l->Bind(wxEVT_LISTBOX, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifySelect}); });
        ctrl = l;
        break;
      }
      case ControlKind::ComboBox: {
        auto* l = new wxComboBox(parent, wxID_ANY, text, pos, wxSize(size.x, wxDefaultCoord), 0, nullptr);
        const int id = c.id;
        l->Bind(wxEVT_COMBOBOX, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifySelect}); });
        l->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyDropDown}); });
        l->Bind(wxEVT_TEXT, [this, w, id](wxCommandEvent&) { Send(Event{EventKind::Control, w, id, kNotifyChange}); });
        ctrl = l;
        break;
      }
      case ControlKind::ListView: {
        const long header = (c.style & kStyleListHeader) ? 0 : wxLC_NO_HEADER;
        auto* l = new wxListCtrl(parent, wxID_ANY, pos, size, border | wxLC_REPORT | wxLC_SINGLE_SEL | header);
        l->AppendColumn(text, wxLIST_FORMAT_LEFT, size.x > 24 ? size.x - 24 : size.x);
        const int id = c.id;
        l->Bind(wxEVT_LIST_ITEM_SELECTED, [this, w, id](wxListEvent&) { Send(Event{EventKind::Control, w, id, kNotifySelect}); });
        const std::pair<wxEventTypeTag<wxListEvent>, int> actions[] = {
            {wxEVT_LIST_ITEM_ACTIVATED, kNotifyListDoubleClick},
            {wxEVT_LIST_ITEM_RIGHT_CLICK, kNotifyListRightClick},
            {wxEVT_LIST_COL_CLICK, kNotifyListColumnClick},
        };
        for (const auto& [type, code] : actions) {
          const int notify = code;
          l->Bind(type, [this, w, id, notify](wxListEvent&) { Send(Event{EventKind::Control, w, id, notify}); });
        }
        ctrl = l;
        break;
      }
      case ControlKind::ScrollBar: {
        auto* s = new wxScrollBar(parent, wxID_ANY, pos, size, c.place.width >= c.place.height ? wxSB_HORIZONTAL : wxSB_VERTICAL);
        s->SetScrollbar(0, 1, 101, 10);
        const int id = c.id;
        // Each scroll action reaches the handler with its scroll code.
        const std::pair<wxEventTypeTag<wxScrollEvent>, int> actions[] = {
            {wxEVT_SCROLL_LINEUP, kScrollLineUp},          {wxEVT_SCROLL_LINEDOWN, kScrollLineDown},
            {wxEVT_SCROLL_PAGEUP, kScrollPageUp},          {wxEVT_SCROLL_PAGEDOWN, kScrollPageDown},
            {wxEVT_SCROLL_THUMBRELEASE, kScrollThumbPosition}, {wxEVT_SCROLL_THUMBTRACK, kScrollThumbTrack},
            {wxEVT_SCROLL_CHANGED, kScrollEnd},
        };
        for (const auto& [type, code] : actions) {
          const int scrollCode = code;
          s->Bind(type, [this, w, id, scrollCode](wxScrollEvent&) {
            Send(Event{EventKind::Control, w, id, kNotifyScroll, 0, 0, scrollCode});
          });
        }
        ctrl = s;
        break;
      }
      case ControlKind::Slider: {
        auto* s = new wxSlider(parent, wxID_ANY, 0, 0, 100, pos, size,
                               c.place.width >= c.place.height ? wxSL_HORIZONTAL : wxSL_VERTICAL);
        const int id = c.id;
        s->Bind(wxEVT_SLIDER, [this, w, id](wxCommandEvent&) {
          Send(Event{EventKind::Control, w, id, kNotifyScroll, 0, 0, kScrollThumbTrack});
        });
        ctrl = s;
        break;
      }
      case ControlKind::ProgressBar:
        ctrl = new wxGauge(parent, wxID_ANY, 100, pos, size);
        break;
      case ControlKind::StatusBar: {
        auto* s = new wxStatusBar(parent, wxID_ANY, wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE);
        s->SetStatusText(text);
        ctrl = s;
        break;
      }
      case ControlKind::Picture:
        ctrl = new wxStaticBitmap(parent, wxID_ANY, wxNullBitmap, pos, size, border);
        break;
      case ControlKind::GroupBox:
        ctrl = new wxStaticBox(parent, wxID_ANY, text, pos, size);
        ctrl->Lower();   // the controls it frames stay on top of it
        break;
    }
    if (!ctrl) return;
    // A combo box's height counts its drop-down list: the box itself keeps its natural height.
    if (c.kind == ControlKind::ComboBox) ctrl->SetSize(pos.x, pos.y, size.x, ctrl->GetBestSize().y);
    else if (c.kind != ControlKind::StatusBar) ctrl->SetSize(pos.x, pos.y, size.x, size.y);
    BindMouse(ctrl, w, c.id);
    win->controls[c.id] = ctrl;
    win->kinds[c.id] = c.kind;
    if (c.kind == ControlKind::StatusBar) FitStatusBars(*win);
    FitContents(*win);
    if (c.kind == ControlKind::Button && win->frame->IsShown() && (win->style & kWindowResizable)) win->nudgeWanted = true;
  }

  // Resizes the window by a pixel and back, a moment apart, so that the toolkit lays out its
  // buttons' captions (see WxWindow::nudge).
  void NudgeSoon(WxWindow& win) {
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

  bool HasControl(WindowId w, int control) const override { return Control(w, control) != nullptr; }

  void EnableControl(WindowId w, int control, bool enable) override {
    if (wxWindow* c = Control(w, control)) c->Enable(enable);
  }

  bool IsEnabled(WindowId w, int control) const override {
    wxWindow* c = Control(w, control);
    return c && c->IsEnabled();
  }

  void SetText(WindowId w, int control, std::string_view text) override {
    wxWindow* c = Control(w, control);
    if (!c) return;
    const wxString s = ToWx(text);
    if (IsWebView(w, control)) {
#ifdef AI_HAVE_WEBVIEW
      if (auto* web = dynamic_cast<wxWebView*>(c)) web->LoadURL(s);
#else
      c->SetLabel("No embedded browser in this build: " + s);
#endif
      return;
    }
    if (auto* t = dynamic_cast<wxTextCtrl*>(c)) {
      t->ChangeValue(s);   // no change event: only the user's edits report one
      if (t->IsMultiLine()) {
        // Scroll down to the newest line, then back to its start, so long lines do not leave
        // the box scrolled sideways.
        t->ShowPosition(t->GetLastPosition());
        const int lastLine = t->GetNumberOfLines() - 1;
        if (lastLine >= 0) t->ShowPosition(t->XYToPosition(0, lastLine));
      }
    } else if (auto* sb = dynamic_cast<wxStatusBar*>(c)) {
      sb->SetStatusText(s);
    } else if (auto* cb = dynamic_cast<wxComboBox*>(c)) {
      cb->ChangeValue(s);
    } else {
      const bool changed = c->GetLabel() != s;
      c->SetLabel(s);
      Relayout(c);
      if (changed && dynamic_cast<wxButton*>(c)) {
        if (WxWindow* win = Find(w); win && win->frame->IsShown() && (win->style & kWindowResizable))
          win->nudgeWanted = true;
      }
    }
  }

  std::string GetText(WindowId w, int control) const override {
    wxWindow* c = Control(w, control);
    if (!c) return {};
#ifdef AI_HAVE_WEBVIEW
    if (auto* web = dynamic_cast<wxWebView*>(c)) return FromWx(web->GetCurrentURL());
#endif
    if (auto* t = dynamic_cast<wxTextCtrl*>(c)) return FromWx(t->GetValue());
    if (auto* sb = dynamic_cast<wxStatusBar*>(c)) return FromWx(sb->GetStatusText());
    if (auto* cb = dynamic_cast<wxComboBox*>(c)) return FromWx(cb->GetValue());
    if (auto* lb = dynamic_cast<wxListBox*>(c)) {
      const int sel = lb->GetSelection();
      return sel == wxNOT_FOUND ? std::string() : FromWx(lb->GetString(unsigned(sel)));
    }
    return FromWx(c->GetLabel());
  }

  void SetChecked(WindowId w, int control, bool checked) override {
    if (auto* b = dynamic_cast<wxCheckBox*>(Control(w, control))) b->SetValue(checked);
  }

  bool IsChecked(WindowId w, int control) const override {
    auto* b = dynamic_cast<wxCheckBox*>(Control(w, control));
    return b && b->GetValue();
  }

  void SetRange(WindowId w, int control, int low, int high) override {
    WxWindow* win = Find(w);
    wxWindow* c = Control(w, control);
    if (!win || !c || high < low) return;
    win->ranges[control] = {low, high};
    if (auto* g = dynamic_cast<wxGauge*>(c)) {
      g->SetRange(high - low > 0 ? high - low : 1);
    } else if (auto* s = dynamic_cast<wxSlider*>(c)) {
      s->SetRange(low, high);
    } else if (auto* sb = dynamic_cast<wxScrollBar*>(c)) {
      sb->SetScrollbar(0, 1, high - low + 1, sb->GetPageSize());
    }
  }

  void SetValue(WindowId w, int control, int value) override {
    wxWindow* c = Control(w, control);
    const int low = Low(w, control);
    if (auto* g = dynamic_cast<wxGauge*>(c)) {
      g->SetValue(std::clamp(value - low, 0, g->GetRange()));
    } else if (auto* s = dynamic_cast<wxSlider*>(c)) {
      s->SetValue(std::clamp(value, s->GetMin(), s->GetMax()));
    } else if (auto* sb = dynamic_cast<wxScrollBar*>(c)) {
      sb->SetThumbPosition(std::clamp(value - low, 0, sb->GetRange() - 1));
    } else if (auto* lb = dynamic_cast<wxListBox*>(c)) {
      if (value >= 0 && unsigned(value) < lb->GetCount()) lb->SetSelection(value); else lb->SetSelection(wxNOT_FOUND);
    } else if (auto* cb = dynamic_cast<wxComboBox*>(c)) {
      if (value >= 0 && unsigned(value) < cb->GetCount()) cb->SetSelection(value);
    } else if (auto* lv = dynamic_cast<wxListCtrl*>(c)) {
      if (value >= 0 && value < lv->GetItemCount()) lv->SetItemState(value, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
  }

  int GetValue(WindowId w, int control) const override {
    wxWindow* c = Control(w, control);
    if (auto* g = dynamic_cast<wxGauge*>(c)) return g->GetValue() + Low(w, control);
    if (auto* s = dynamic_cast<wxSlider*>(c)) return s->GetValue();
    if (auto* sb = dynamic_cast<wxScrollBar*>(c)) return sb->GetThumbPosition() + Low(w, control);
    if (auto* lb = dynamic_cast<wxListBox*>(c)) return lb->GetSelection();
    if (auto* cb = dynamic_cast<wxComboBox*>(c)) return cb->GetSelection();
    if (auto* lv = dynamic_cast<wxListCtrl*>(c))
      return int(lv->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    return 0;
  }

  void SetItems(WindowId w, int control, const std::vector<std::string>& items) override {
    wxWindow* c = Control(w, control);
    wxArrayString list;
    for (const auto& item : items) list.Add(ToWx(item));
    if (auto* lb = dynamic_cast<wxListBox*>(c)) {
      lb->Set(list);
    } else if (auto* cb = dynamic_cast<wxComboBox*>(c)) {
      const wxString value = cb->GetValue();
      cb->Set(list);
      cb->ChangeValue(value);
    } else if (auto* lv = dynamic_cast<wxListCtrl*>(c)) {
      lv->DeleteAllItems();
      for (std::size_t i = 0; i < items.size(); ++i) lv->InsertItem(long(i), list[i]);
    }
  }

  std::vector<std::string> GetItems(WindowId w, int control) const override {
    wxWindow* c = Control(w, control);
    std::vector<std::string> items;
    if (auto* lb = dynamic_cast<wxItemContainer*>(c)) {
      for (unsigned i = 0; i < lb->GetCount(); ++i) items.push_back(FromWx(lb->GetString(i)));
    } else if (auto* lv = dynamic_cast<wxListCtrl*>(c)) {
      for (long i = 0; i < lv->GetItemCount(); ++i) items.push_back(FromWx(lv->GetItemText(i)));
    }
    return items;
  }

  void MoveControl(WindowId w, int control, const Rect& place) override {
    wxWindow* c = Control(w, control);
    if (!c) return;
    if (dynamic_cast<wxStatusBar*>(c)) {
      if (WxWindow* win = Find(w)) FitStatusBars(*win);   // a status bar always fits its window
      return;
    }
    WxWindow* win = Find(w);
    const Rect screen = FitForKind(win->kinds[control], win->scale.ToScreen(place));
    if (dynamic_cast<wxComboBox*>(c)) c->SetSize(screen.left, screen.top, screen.width, c->GetBestSize().y);
    else c->SetSize(screen.left, screen.top, screen.width, screen.height);
    FitContents(*win);
  }

  void ShowControl(WindowId w, int control, bool show) override {
    if (wxWindow* c = Control(w, control)) c->Show(show);
  }

  void SetFocus(WindowId w, int control) override {
    if (wxWindow* c = Control(w, control)) c->SetFocus();
  }

  // ---- looks ----

  void SetFont(WindowId w, int control, const Font& font) override {
    wxWindow* target = control == 0 ? Panel(w) : Control(w, control);
    if (!target) return;
    wxFontInfo info(font.points > 0 ? font.points : 10);
    info.FaceName(font.face.empty() ? wxString::FromUTF8(DefaultFace()) : ToWx(font.face));
    wxFont f(info);
    // Weight 0 asks for the normal weight; the toolkit's style sheets take 100 to 900 only.
    f.SetNumericWeight(font.weight < 1 ? 400 : std::clamp(font.weight, 100, 900));
    target->SetFont(f);
    Relayout(target);
    target->Refresh();
  }

  void SetColours(WindowId w, int control, Colour text, Colour back) override {
    if (control == 0) {
      if (WxWindow* win = Find(w)) {
        win->drawFore = ToWx(text);
        win->drawBack = ToWx(back);
      }
      return;
    }
    wxWindow* c = Control(w, control);
    if (!c) return;
    c->SetForegroundColour(ToWx(text));
    c->SetBackgroundColour(ToWx(back));
    if (auto* t = dynamic_cast<wxTextCtrl*>(c)) {
      // Text already in the box takes the new colours too, as a default text colour would.
      t->SetDefaultStyle(wxTextAttr(ToWx(text), ToWx(back)));
      if (t->GetLastPosition() > 0) t->SetStyle(0, t->GetLastPosition(), wxTextAttr(ToWx(text), ToWx(back)));
    }
    c->Refresh();
  }

  void SetTextColour(WindowId w, Colour text) override {
    if (WxWindow* win = Find(w)) win->drawFore = ToWx(text);
  }

  Rect ScreenSize() const override {
    const wxSize s = wxGetDisplaySize();
    return Rect{0, 0, s.x, s.y};
  }

  void ClearWindow(WindowId w, Colour back) override {
    WxWindow* win = Find(w);
    if (!win) return;
    win->drawn.clear();
    win->panel->SetBackgroundColour(ToWx(back));
    if (win->canvas) {
      win->canvas->Resize(win->canvas->width(), win->canvas->height(), ToRgb(back));
      ShowCanvas(*win);
    }
    win->panel->Refresh();
  }

  void DrawPicture(WindowId w, PictureId picture, int x, int y) override {
    WxWindow* win = Find(w);
    if (!win || pictures_.count(picture) == 0) return;
    Forget(*win, x, y, true);
    win->drawn.push_back({picture, x, y, {}, {}, {}});
    if (win->canvas) {
      BlitPicture(*win->canvas, picture, x, y);
      ShowCanvas(*win);
    }
    win->panel->Refresh();
  }

  Canvas* WindowCanvas(WindowId w) override {
    WxWindow* win = Find(w);
    if (!win) return nullptr;
    const wxSize size = win->panel->GetClientSize();
    if (!win->canvas || win->canvas->width() != size.x || win->canvas->height() != size.y) {
      // Start from what the window shows: its background and the pictures drawn on it.
      win->canvas = std::make_unique<Canvas>(size.x, size.y, ToRgb(win->panel->GetBackgroundColour()));
      for (const Drawn& d : win->drawn)
        if (d.picture) BlitPicture(*win->canvas, d.picture, d.x, d.y);
      if (win->canvasShown) ShowCanvas(*win);
    }
    return win->canvas.get();
  }

  void CanvasChanged(WindowId w) override {
    WxWindow* win = Find(w);
    if (!win || !win->canvas) return;
    win->canvasShown = true;
    ShowCanvas(*win);
    win->panel->Refresh();
  }

  void DrawText(WindowId w, int x, int y, std::string_view text) override {
    WxWindow* win = Find(w);
    if (!win) return;
    Forget(*win, x, y, false);
    win->drawn.push_back({0, x, y, ToWx(text), win->drawFore, win->drawBack, win->panel->GetFont(), win->opaqueText});
    win->panel->Refresh();
  }

  PictureId LoadPicture(const std::filesystem::path& file) override {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return 0;
    wxImage image;
    // An icon file holds several sizes: take the largest.
    const wxString name = wxString::FromUTF8(file.string());
    if (file.extension() == ".ico" || file.extension() == ".ICO") {
      const int count = wxImage::GetImageCount(name, wxBITMAP_TYPE_ICO);
      int best = -1, bestWidth = 0;
      for (int i = 0; i < count; ++i) {
        wxImage candidate;
        if (candidate.LoadFile(name, wxBITMAP_TYPE_ICO, i) && candidate.GetWidth() > bestWidth) {
          bestWidth = candidate.GetWidth();
          best = i;
        }
      }
      if (best >= 0) image.LoadFile(name, wxBITMAP_TYPE_ICO, best);
    } else {
      image.LoadFile(name, wxBITMAP_TYPE_ANY);
    }
    if (!image.IsOk()) return 0;
    const PictureId id = nextPicture_++;
    pictures_[id] = wxBitmap(image);
    images_[id] = image;
    return id;
  }

  void SetTextOpaque(WindowId w, bool opaque) override {
    if (WxWindow* win = Find(w)) win->opaqueText = opaque;
  }

  void SetToolTip(WindowId w, int control, std::string_view tip) override {
    if (wxWindow* c = Control(w, control)) c->SetToolTip(ToWx(tip));
  }

#ifdef AI_HAVE_WEBVIEW
  bool WebViewAvailable() const override { return true; }

  // The embedded browser. What the page posts to window.webkit.messageHandlers.ai reaches the
  // handler as kNotifyWebMessage; the start and end of each load as kNotifyWebStatus.
  wxWindow* NewWebView(wxWindow* parent, WindowId w, int id, const wxString& address, wxPoint pos, wxSize size,
                       long border) {
    wxWebView* web = wxWebView::New(parent, wxID_ANY, address.empty() ? wxString(wxWebViewDefaultURLStr) : address,
                                    pos, size, wxWebViewBackendDefault, border);
    if (!web) return nullptr;
    web->AddScriptMessageHandler("ai");
    auto status = [this, w, id](const wxString& text) {
      Event e{EventKind::Control, w, id, kNotifyWebStatus};
      e.text = FromWx(text);
      Send(e);
    };
    web->Bind(wxEVT_WEBVIEW_NAVIGATING, [status](wxWebViewEvent& e) { status("Opening " + e.GetURL() + "..."); });
    web->Bind(wxEVT_WEBVIEW_LOADED, [status](wxWebViewEvent&) { status("Done"); });
    web->Bind(wxEVT_WEBVIEW_ERROR, [status](wxWebViewEvent& e) { status("Page error: " + e.GetString()); });
    web->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, [this, w, id](wxWebViewEvent& e) {
      Event message{EventKind::Control, w, id, kNotifyWebMessage};
      message.text = FromWx(e.GetString());
      Send(message);
    });
    return web;
  }
#else
  // Built without the browser: a label that says so and shows the address.
  wxWindow* NewWebView(wxWindow* parent, WindowId, int, const wxString& address, wxPoint pos, wxSize size,
                       long border) {
    return new wxStaticText(parent, wxID_ANY, "No embedded browser in this build: " + address, pos, size,
                            border | wxST_NO_AUTORESIZE);
  }
#endif

  void SetControlPicture(WindowId w, int control, PictureId picture) override {
    wxWindow* c = Control(w, control);
    auto it = pictures_.find(picture);
    const wxBitmap bitmap = it == pictures_.end() ? wxNullBitmap : it->second;
    if (auto* sb = dynamic_cast<wxStaticBitmap*>(c)) {
      sb->SetBitmap(bitmap);
    } else if (auto* b = dynamic_cast<wxButton*>(c)) {
      if (bitmap.IsOk()) {
        b->SetLabel(wxString());
        b->SetBitmap(bitmap);
      }
    }
  }

  void BeginWindowDrag(WindowId w) override {
    WxWindow* win = Find(w);
    if (!win || win->panel->HasCapture()) return;
    drag_.window = w;
    drag_.offset = wxGetMousePosition() - win->frame->GetPosition();
    win->panel->CaptureMouse();
  }

  void SetWindowIcon(WindowId w, PictureId icon) override {
    WxWindow* win = Find(w);
    auto it = pictures_.find(icon);
    if (!win || it == pictures_.end()) return;
    wxIcon i;
    i.CopyFromBitmap(it->second);
    win->frame->SetIcon(i);
  }

  bool AddTrayIcon(WindowId w, PictureId icon, std::string_view tip) override {
    WxWindow* win = Find(w);
    auto it = pictures_.find(icon);
    if (!win || it == pictures_.end()) return false;
    if (!win->tray) {
      win->tray = new wxTaskBarIcon();
      // The toolkit reports a left click on the icon as "activate" (a left button down that, when
      // nobody takes it, comes again as a double click) and a right click as the menu request.
      // The handler expects the double click and the right button coming up, so they are given
      // those; the button down is passed on unhandled, so that the double click follows it.
      win->tray->Bind(wxEVT_TASKBAR_LEFT_DOWN, [this, w](wxTaskBarIconEvent& e) {
        e.Skip();
        Send(Event{EventKind::Tray, w, 1, kLeftDown});
      });
      // A right click arrives as the menu request, with or without the button's own down and up
      // (that depends on the toolkit's version): whichever comes first is the one right button
      // release the handler gets for it.
      for (const auto type : {wxEVT_TASKBAR_CLICK, wxEVT_TASKBAR_RIGHT_DOWN, wxEVT_TASKBAR_RIGHT_UP}) {
        win->tray->Bind(type, [this, w](wxTaskBarIconEvent&) {
          WxWindow* owner = Find(w);
          const wxLongLong now = wxGetLocalTimeMillis();
          if (!owner || now - owner->lastTrayMenu < 500) return;
          owner->lastTrayMenu = now;
          Send(Event{EventKind::Tray, w, 1, kRightUp});
          if (WxWindow* again = Find(w)) again->lastTrayMenu = wxGetLocalTimeMillis();
        });
      }
      const std::pair<wxEventTypeTag<wxTaskBarIconEvent>, int> actions[] = {
          {wxEVT_TASKBAR_LEFT_DCLICK, kLeftDoubleClick}, {wxEVT_TASKBAR_LEFT_UP, kLeftUp},
          {wxEVT_TASKBAR_MOVE, kMouseMove},
      };
      for (const auto& [type, message] : actions) {
        const int code = message;
        win->tray->Bind(type, [this, w, code](wxTaskBarIconEvent&) { Send(Event{EventKind::Tray, w, 1, code}); });
      }
    }
    wxIcon i;
    i.CopyFromBitmap(it->second);
    win->tray->SetIcon(i, ToWx(tip));
    win->trayShown = true;
    return true;
  }

  void RemoveTrayIcon(WindowId w) override {
    WxWindow* win = Find(w);
    if (!win || !win->tray) return;
    win->tray->RemoveIcon();
    win->trayShown = false;
  }

  bool HasTrayIcon(WindowId w) const override {
    const WxWindow* win = Find(w);
    return win && win->trayShown;
  }

  // ---- pop-up menus, requesters and message boxes ----

  void SetMenuBar(WindowId w, const std::vector<Menu>& menus) override {
    WxWindow* win = Find(w);
    if (!win) return;
    wxMenuBar* old = win->frame->GetMenuBar();
    win->frame->SetMenuBar(nullptr);
    delete old;
    if (menus.empty()) return;
    auto* bar = new wxMenuBar();
    for (const Menu& m : menus) {
      auto* menu = new wxMenu();
      for (const MenuItem& item : m.items) {
        if (item.id == 0) menu->AppendSeparator(); else menu->Append(item.id, ToWx(item.text));
      }
      bar->Append(menu, ToWx(m.title));
    }
    win->frame->SetMenuBar(bar);
  }

  void PopupMenu(WindowId w, const std::vector<MenuItem>& items) override {
    WxWindow* win = Find(w);
    if (!win) return;
    int picked = 0;
    if (!menuPicks_.empty()) {
      picked = menuPicks_.front();
      menuPicks_.pop_front();
    } else if (!options_.unattended) {
      wxMenu menu;
      for (const MenuItem& item : items) {
        if (item.id == 0) menu.AppendSeparator(); else menu.Append(item.id, ToWx(item.text));
      }
      menu.Bind(wxEVT_MENU, [&picked](wxCommandEvent& e) { picked = e.GetId(); });
      // Both return once the menu is closed, with or without a pick.
      if (win->trayShown && win->tray) win->tray->PopupMenu(&menu); else win->frame->PopupMenu(&menu);
    }
    menus_.push_back({w, items, picked});
    if (picked != 0) Send(Event{EventKind::Menu, w, picked});
  }

  std::string FileRequester(WindowId w, std::string_view title, std::string_view filter,
                            const std::filesystem::path& startFolder, bool save) override {
    std::string answer;
    if (!requesterAnswers_.empty()) {
      answer = requesterAnswers_.front();
      requesterAnswers_.pop_front();
    } else if (!options_.unattended) {
      std::string wildcard(filter);
      while (!wildcard.empty() && wildcard.back() == '|') wildcard.pop_back();
      if (wildcard.empty()) wildcard = "Any file (*.*)|*";
      const WxWindow* win = Find(w);
      const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
      wxFileDialog dialog(win ? win->frame : nullptr, ToWx(title), wxString::FromUTF8(startFolder.string()),
                          wxString(), ToWx(wildcard), style);
      if (dialog.ShowModal() == wxID_OK) answer = FromWx(dialog.GetPath());
    }
    requesters_.push_back({w, std::string(title), std::string(filter), startFolder, save, answer});
    return answer;
  }

  int MessageBox(std::string_view text, std::string_view title, int buttons) override {
    int answer = buttons == kMbYesNo || buttons == kMbYesNoCancel ? kIdYes : kIdOk;
    if (!answers_.empty() || options_.unattended) {
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
    } else {
      long style = wxOK;
      if (buttons == kMbOkCancel) style = wxOK | wxCANCEL;
      if (buttons == kMbYesNo) style = wxYES_NO;
      if (buttons == kMbYesNoCancel) style = wxYES_NO | wxCANCEL;
      wxMessageDialog box(nullptr, ToWx(text), ToWx(title), style);
      switch (box.ShowModal()) {
        case wxID_YES: answer = kIdYes; break;
        case wxID_NO: answer = kIdNo; break;
        case wxID_CANCEL: answer = kIdCancel; break;
        default: answer = kIdOk; break;
      }
    }
    boxes_.push_back({std::string(text), std::string(title), buttons, answer});
    return answer;
  }

  void SetClipboardText(std::string_view text) override {
    if (wxTheClipboard->Open()) {
      wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
      wxTheClipboard->Flush();   // the text stays on the clipboard after the Ai ends
      wxTheClipboard->Close();
    }
  }

  void SendEvent(const Event& e) override { Send(e); }

  // ---- event loop ----

  void SetTimer(WindowId w, int id, int ms) override {
    WxWindow* win = Find(w);
    if (!win) return;
    auto& timer = timers_[{w, id}];
    if (!timer) timer = std::make_unique<AiTimer>(*this, w, id);
    timer->Start(ms < 1 ? 1 : ms, wxTIMER_CONTINUOUS);
  }

  void KillTimer(WindowId w, int id) override {
    // The timer object stays: the tick being handled may be its own.
    if (auto it = timers_.find({w, id}); it != timers_.end() && it->second) it->second->Stop();
  }

  bool TimerRunning(WindowId w, int id) const override {
    auto it = timers_.find({w, id});
    return it != timers_.end() && it->second && it->second->IsRunning();
  }

  bool WaitEvent() override {
    if (quit_) return false;
    Bury();
    if (RunPosted()) return !quit_;
    if (!loop_->Pending()) wxTheApp->ProcessPendingEvents();
    // One pass of the toolkit's main context, waiting for something to happen. Its result only
    // says whether a toolkit main loop was asked to quit, and none runs here.
    loop_->Dispatch();
    RunPosted();
    return !quit_;
  }

  void PumpPending() override {
    loop_->YieldFor(wxEVT_CATEGORY_ALL);
    RunPosted();
  }

  void Post(std::function<void()> work) override {
    {
      std::lock_guard lock(postedMutex_);
      posted_.push_back(std::move(work));
    }
    wxWakeUpIdle();
  }

  void Quit() override {
    quit_ = true;
    wxWakeUpIdle();
  }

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
  class AiTimer final : public wxTimer {
   public:
    AiTimer(WxUi& ui, WindowId w, int id) : ui_(ui), window_(w), id_(id) {}
    void Notify() override { ui_.Send(Event{EventKind::Timer, window_, id_}); }

   private:
    WxUi& ui_;
    WindowId window_;
    int id_;
  };

  static Rgb ToRgb(const wxColour& c) { return Rgb{c.Red(), c.Green(), c.Blue()}; }
  static Rgb ToRgb(Colour c) {
    return Rgb{std::uint8_t(c.red & 255), std::uint8_t(c.green & 255), std::uint8_t(c.blue & 255)};
  }

  // Copies a picture's opaque pixels into a canvas.
  void BlitPicture(Canvas& canvas, PictureId picture, int x, int y) const {
    auto it = images_.find(picture);
    if (it == images_.end()) return;
    const wxImage& image = it->second;
    const bool alpha = image.HasAlpha();
    const bool mask = image.HasMask();
    for (int yy = 0; yy < image.GetHeight(); ++yy) {
      for (int xx = 0; xx < image.GetWidth(); ++xx) {
        if (alpha && image.GetAlpha(xx, yy) < 128) continue;
        if (mask && image.IsTransparent(xx, yy)) continue;
        canvas.SetPixel(x + xx, y + yy, Rgb{image.GetRed(xx, yy), image.GetGreen(xx, yy), image.GetBlue(xx, yy)});
      }
    }
  }

  void ShowCanvas(WxWindow& win) {
    if (!win.canvas || win.canvas->width() < 1 || win.canvas->height() < 1) return;
    const auto& rgb = win.canvas->rgb();
    // wxImage takes ownership of a malloc'ed buffer.
    auto* data = static_cast<unsigned char*>(std::malloc(rgb.size()));
    if (!data) return;
    std::copy(rgb.begin(), rgb.end(), data);
    win.canvasBitmap = wxBitmap(wxImage(win.canvas->width(), win.canvas->height(), data));
  }

  bool IsWebView(WindowId w, int control) const {
    const WxWindow* win = Find(w);
    if (!win) return false;
    auto it = win->kinds.find(control);
    return it != win->kinds.end() && it->second == ControlKind::WebView;
  }

  int Low(WindowId w, int control) const {
    const WxWindow* win = Find(w);
    if (!win) return 0;
    auto it = win->ranges.find(control);
    return it == win->ranges.end() ? 0 : it->second.first;
  }

  void Send(const Event& e) {
    WxWindow* win = Find(e.window);
    if (!win || !win->handler) return;
    EventHandler handler = win->handler;   // the handler may close its own window
    handler(e);
  }

  void BindMouse(wxWindow* target, WindowId w, int control) {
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

  void FitStatusBars(WxWindow& win) {
    const wxSize client = win.panel->GetClientSize();
    for (auto& [id, ctrl] : win.controls) {
      if (win.kinds[id] != ControlKind::StatusBar) continue;
      const int h = StatusBarHeight();
      ctrl->SetSize(0, client.y - h, std::max(1, client.x), h);
    }
  }

  // A dialog grows until every control lies inside it, clear of its status bar: the fonts in use
  // may need more room than the layout's.
  void FitContents(WxWindow& win) {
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
  wxSize NeededClientSize(WxWindow& win) {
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

  // What was drawn at a spot is drawn over by the next text or picture there, so it goes.
  static void Forget(WxWindow& win, int x, int y, bool picture) {
    std::erase_if(win.drawn, [&](const Drawn& d) { return d.x == x && d.y == y && (d.picture != 0) == picture; });
  }

  void Paint(WxWindow& win) {
    if (win.nudgeWanted) NudgeSoon(win);   // the window is on the screen now
    wxPaintDC dc(win.panel);
    dc.SetBackground(wxBrush(win.panel->GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(win.panel->GetFont());
    if (win.canvasShown && win.canvasBitmap.IsOk()) dc.DrawBitmap(win.canvasBitmap, 0, 0, false);
    for (const Drawn& d : win.drawn) {
      if (d.picture && win.canvasShown) continue;   // already in the canvas
      if (d.picture) {
        auto it = pictures_.find(d.picture);
        if (it != pictures_.end()) dc.DrawBitmap(it->second, d.x, d.y, true);
      } else {
        dc.SetBackgroundMode(d.opaque ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
        if (d.font.IsOk()) dc.SetFont(d.font);
        dc.SetTextForeground(d.fore);
        dc.SetTextBackground(d.back);
        dc.DrawText(d.text, d.x, d.y);
      }
    }
  }

  void DestroyWindow(WxWindow& win) {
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

  // Frees what was closed while its own handler or timer was running.
  void Bury() {
    deadTimers_.clear();
    graveyard_.clear();
  }

  bool RunPosted() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(postedMutex_);
      batch.swap(posted_);
    }
    for (auto& work : batch) work();
    return !batch.empty();
  }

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

struct WxPlatform::Impl {
  explicit Impl(WxOptions options) : ui(options) {}
  WxUi ui;
};

bool WxPlatform::DisplayAvailable() { return StartToolkit(); }

WxPlatform::WxPlatform(WxOptions options) {
  if (!StartToolkit()) throw std::runtime_error("the window toolkit cannot start: no display");
  impl_ = std::make_unique<Impl>(options);
}

WxPlatform::~WxPlatform() = default;

bool WxPlatform::InternetConnected() { return routes_.Connected(clock_.TickMs()); }

Ui& WxPlatform::ui() { return impl_->ui; }
EventLoop& WxPlatform::loop() { return impl_->ui; }

void WxPlatform::ScriptMessageBoxAnswer(int answer) { impl_->ui.ScriptAnswer(answer); }
const std::vector<MessageBoxRecord>& WxPlatform::MessageBoxes() const { return impl_->ui.Boxes(); }
void WxPlatform::ScriptRequesterAnswer(std::string path) { impl_->ui.ScriptRequester(std::move(path)); }
const std::vector<RequesterRecord>& WxPlatform::Requesters() const { return impl_->ui.Requesters(); }
void WxPlatform::ScriptMenuPick(int id) { impl_->ui.ScriptMenu(id); }
const std::vector<MenuRecord>& WxPlatform::Menus() const { return impl_->ui.Menus(); }

bool WxPlatform::TrayAvailable() const { return wxTaskBarIcon::IsAvailable(); }

bool WxPlatform::PumpUntil(const std::function<bool()>& done, int ms) {
  wxStopWatch watch;
  for (;;) {
    impl_->ui.PumpPending();
    if (done()) return true;
    if (watch.Time() >= ms) return false;
    wxMilliSleep(5);
  }
}

void WxPlatform::PumpFor(int ms) {
  wxStopWatch watch;
  while (watch.Time() < ms) {
    impl_->ui.PumpPending();
    wxMilliSleep(5);
  }
}

namespace {

int MaskShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// What the screen shows of a rectangle, read back from the X server (the toolkit's own screen
// device context reads nothing back under GTK 3).
wxImage GrabScreen(const wxRect& r) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return wxImage();
  wxImage image;
  XImage* x = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width), unsigned(r.height),
                        AllPlanes, ZPixmap);
  if (x) {
    image.Create(r.width, r.height);
    const int rs = MaskShift(x->red_mask), gs = MaskShift(x->green_mask), bs = MaskShift(x->blue_mask);
    for (int yy = 0; yy < r.height; ++yy) {
      for (int xx = 0; xx < r.width; ++xx) {
        const unsigned long p = XGetPixel(x, xx, yy);
        image.SetRGB(xx, yy, (unsigned char)((p & x->red_mask) >> rs), (unsigned char)((p & x->green_mask) >> gs),
                     (unsigned char)((p & x->blue_mask) >> bs));
      }
    }
    XDestroyImage(x);
  }
  XCloseDisplay(display);
  return image;
}

}  // namespace

namespace {

ScreenPixels ToPixels(const wxImage& image) {
  ScreenPixels p;
  if (!image.IsOk()) return p;
  p.width = image.GetWidth();
  p.height = image.GetHeight();
  p.data.reserve(std::size_t(p.width) * std::size_t(p.height));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.data.push_back(Colour{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)});
  return p;
}

}  // namespace

ScreenPixels WxPlatform::GrabScreen(const Rect& area) {
  if (area.width < 1 || area.height < 1) return {};
  return ToPixels(::platform::GrabScreen(wxRect(area.left, area.top, area.width, area.height)));
}

ScreenPixels WxPlatform::GrabWindow(WindowId w) {
  wxWindow* panel = impl_->ui.Panel(w);
  if (!panel || !panel->IsShownOnScreen()) return {};
  const wxPoint origin = panel->GetScreenPosition();
  const wxSize size = panel->GetClientSize();
  return GrabScreen(Rect{origin.x, origin.y, size.x, size.y});
}

ScreenPixels WxPlatform::LoadPng(const std::filesystem::path& png) {
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG)) return {};
  return ToPixels(image);
}

bool WxPlatform::SaveScreenshot(WindowId w, const std::filesystem::path& png) {
  wxWindow* panel = impl_->ui.Panel(w);
  if (!panel || !panel->IsShownOnScreen()) return false;
  PumpFor(100);
  const wxPoint origin = panel->GetScreenPosition();
  const wxSize size = panel->GetClientSize();
  const wxImage image = ::platform::GrabScreen(wxRect(origin, size));
  return image.IsOk() && image.SaveFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
}

Colour WxPlatform::PixelAt(WindowId w, int x, int y) {
  wxWindow* panel = impl_->ui.Panel(w);
  if (!panel) return {};
  const wxPoint p = panel->ClientToScreen(wxPoint(x, y));
  const ScreenPixels pixels = GrabScreen(Rect{p.x, p.y, 1, 1});
  return pixels.empty() ? Colour{} : pixels.data[0];
}

Rect WxPlatform::ScreenSize() const {
  const wxSize s = wxGetDisplaySize();
  return Rect{0, 0, s.x, s.y};
}

Rect WxPlatform::ControlPlace(WindowId w, int control) const {
  wxWindow* c = impl_->ui.Control(w, control);
  if (!c) return {};
  const wxRect r = c->GetRect();
  return Rect{r.x, r.y, r.width, r.height};
}

void WxPlatform::TypeInto(WindowId w, int control, std::string_view text, bool pressEnter) {
  wxWindow* c = impl_->ui.Control(w, control);
  if (!c) return;
  wxWindow* top = wxGetTopLevelParent(c);
  top->Raise();
  wxUIActionSimulator sim;
  // Without a window manager the keyboard follows the pointer: put it on the control first.
  sim.MouseMove(c->GetScreenRect().GetPosition() + wxPoint(4, 4));
  PumpFor(50);
  c->SetFocus();
  PumpFor(50);
  const std::string utf8 = Cp1252ToUtf8(text);
  const std::string before = impl_->ui.GetText(w, control);
  sim.Text(utf8.c_str());
  // Keys travel through the display server: wait until they have all arrived.
  PumpUntil([&] { return impl_->ui.GetText(w, control).size() >= before.size() + text.size(); }, 3000);
  if (pressEnter) {
    const long keys = impl_->ui.KeysSeen();
    sim.Char(WXK_RETURN);
    PumpUntil([&] { return impl_->ui.KeysSeen() > keys; }, 3000);
    PumpFor(50);
  }
}

bool WxPlatform::PickMenuBarItem(WindowId w, int id) {
  const WxWindow* win = impl_->ui.Find(w);
  if (!win || !win->frame->GetMenuBar() || !win->frame->GetMenuBar()->FindItem(id)) return false;
  wxCommandEvent pick(wxEVT_MENU, id);
  pick.SetEventObject(win->frame);
  win->frame->GetEventHandler()->ProcessEvent(pick);
  return true;
}

void WxPlatform::ClickAt(WindowId w, int x, int y, bool doubleClick) {
  wxWindow* panel = impl_->ui.Panel(w);
  if (!panel) return;
  wxUIActionSimulator sim;
  sim.MouseMove(panel->ClientToScreen(wxPoint(x, y)));
  PumpFor(50);
  if (doubleClick) sim.MouseDblClick(); else sim.MouseClick();
  PumpFor(100);
}

Rect WxPlatform::ClientArea(WindowId w) const {
  wxWindow* panel = impl_->ui.Panel(w);
  if (!panel) return {};
  const wxSize s = panel->GetClientSize();
  return Rect{0, 0, s.x, s.y};
}

std::vector<WxPlatform::ControlInfo> WxPlatform::ControlsOf(WindowId w) const {
  std::vector<ControlInfo> controls;
  const WxWindow* win = impl_->ui.Find(w);
  if (!win) return controls;
  for (const auto& [id, ctrl] : win->controls) {
    ControlInfo info;
    info.id = id;
    info.kind = win->kinds.at(id);
    const wxRect r = ctrl->GetRect();
    info.place = Rect{r.x, r.y, r.width, r.height};
    info.shown = ctrl->IsShown();
    info.text = impl_->ui.GetText(w, id);
    switch (info.kind) {
      case ControlKind::Button:
      case ControlKind::CheckBox:
      case ControlKind::StaticText: {
        if (info.text.empty() && info.kind != ControlKind::CheckBox) break;
        const wxSize best = ctrl->GetBestSize();
        info.neededWidth = best.x;
        info.neededHeight = best.y;
        break;
      }
      case ControlKind::GroupBox: {
        // The caption sits in the frame's top edge, a little in from either side.
        const wxSize text = ctrl->GetTextExtent(ctrl->GetLabel());
        info.neededWidth = text.x + 16;
        info.neededHeight = text.y;
        break;
      }
      default:
        break;
    }
    controls.push_back(std::move(info));
  }
  return controls;
}

Font WxPlatform::ControlFont(WindowId w, int control) const {
  wxWindow* target = control == 0 ? impl_->ui.Panel(w) : impl_->ui.Control(w, control);
  if (!target) return {};
  const wxFont f = target->GetFont();
  return Font{FromWx(f.GetFaceName()), f.GetPointSize(), f.GetNumericWeight(), 0};
}

}  // namespace platform

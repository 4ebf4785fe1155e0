// The GUI backend on wxWidgets: starting the toolkit, the platform object that owns the window
// table (wx_ui.h), and what tests read back from the screen or do as a user would.
#include "platform/wx/wx_platform.h"

#include <wx/stopwatch.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

#include "platform/wx/wx_ui.h"

namespace platform {

namespace {

// The toolkit is started once per process and kept until the process ends.
class AiApp final : public wxApp {
 public:
  // StartToolkit calls this through CallOnInit and takes false as a failed start.
  bool OnInit() override { return true; }
  // The toolkit's own debug checks would open a dialog that nothing closes in an unattended run.
  void OnAssertFailure(const wxChar*, int, const wxChar*, const wxChar*, const wxChar*) override {}
};

bool StartToolkit() {
  // -1 means not tried yet, 0 failed and 1 started.
  static int started = -1;
  if (started >= 0) return started == 1;
  // Set before the attempt, so that each early return below leaves a failure on record. Later
  // calls then answer false at once instead of starting the toolkit a second time.
  started = 0;
  // The application object has to be in place before wxEntryStart, which uses it and would
  // otherwise make its own.
  wxApp::SetInstance(new AiApp());
  // These are static because the toolkit may go on using the argument list after wxEntryStart has
  // returned.
  static int argc = 1;
  static char name[] = "ai";
  static char* argv[] = {name, nullptr};
  wxDISABLE_DEBUG_SUPPORT();
  if (!wxEntryStart(argc, argv)) return false;
  if (!wxTheApp || !wxTheApp->CallOnInit()) return false;
  // The Ai ends when Run is 0, not when a window closes (the start-up window is the first to go).
  wxTheApp->SetExitOnFrameDelete(false);
  // Image files can be read and written only once their handlers are registered; LoadPicture,
  // LoadPng and SaveScreenshot depend on this.
  wxInitAllImageHandlers();
  InstallCompactLooks();
  wxLog::EnableLogging(false);   // image and font complaints stay out of the user's way
  started = 1;
  return true;
}

}  // namespace

// One WxUi serves as both the Ui and the EventLoop of the platform, so windows, timers and posted
// work share the same state.
struct WxPlatform::Impl {
  explicit Impl(WxOptions options) : ui(options) {}
  WxUi ui;
};

bool WxPlatform::DisplayAvailable() { return StartToolkit(); }

// devices_ receives this object while impl_ is still null, because the body runs after the members
// are built. The WxUi is created only once the toolkit is up.
WxPlatform::WxPlatform(WxOptions options) : devices_(*this) {
  if (!StartToolkit()) throw std::runtime_error("the window toolkit cannot start: no display");
  impl_ = std::make_unique<Impl>(options);
}

// Defined here because destroying impl_ needs the complete Impl type, which the header only
// declares.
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

// The condition is tested after each pump and before the time, so even ms = 0 pumps once and can
// succeed. The short sleep keeps the wait from using a whole processor.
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
  // A time of 0 or less pumps nothing, unlike PumpUntil.
  while (watch.Time() < ms) {
    impl_->ui.PumpPending();
    wxMilliSleep(5);
  }
}

namespace {

// Counts the zero bits below a colour mask, which is how far a masked pixel must move right:
// 0xFF0000 gives 16. The test for a nonzero mask ends the loop for an empty mask, with 0.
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
  // A connection of its own, closed again below, keeps this read apart from the toolkit's. If it
  // cannot be opened, the invalid image tells callers that the read failed.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return wxImage();
  wxImage image;
  XImage* x = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width), unsigned(r.height),
                        AllPlanes, ZPixmap);
  if (x) {
    image.Create(r.width, r.height);
    // The channel order comes from the masks, not from an assumed layout. With a red mask of
    // 0xFF0000, pixel 0x112233 gives red 0x11. The casts below expect channels of at most 8 bits.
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
  // Pixels are stored row after row, as ScreenPixels::At expects: at width 4, the pixel at x = 1,
  // y = 2 has index 9. An invalid image has already returned an empty result.
  p.data.reserve(std::size_t(p.width) * std::size_t(p.height));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.data.push_back(Colour{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)});
  return p;
}

}  // namespace

ScreenPixels WxPlatform::GrabScreen(const Rect& area) {
  if (area.width < 1 || area.height < 1) return {};
  // The qualified name is needed because the member function hides the free function of the same
  // name.
  return ToPixels(::platform::GrabScreen(wxRect(area.left, area.top, area.width, area.height)));
}

ScreenPixels WxPlatform::GrabWindow(WindowId w) {
  wxWindow* panel = impl_->ui.Panel(w);
  // A hidden window has no pixels on the screen to read. For a shown one, whatever lies over it is
  // captured too, since the read is of the screen.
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
  // Pending paints get time to reach the screen. The position and size are read afterwards, so
  // they match what is captured.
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
  // A failed read gives no pixels, so data[0] may be touched only after this test.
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
  // The length before typing sets the target for the wait: with "ab" in the control and "cde"
  // typed, it ends at 5 characters, or after 3 seconds.
  const std::string before = impl_->ui.GetText(w, control);
  sim.Text(utf8.c_str());
  // Keys travel through the display server: wait until they have all arrived.
  PumpUntil([&] { return impl_->ui.GetText(w, control).size() >= before.size() + text.size(); }, 3000);
  if (pressEnter) {
    // The text need not grow when Enter is pressed, so arrival is judged by the key count, which
    // must be read before the key is sent. The short pump at the end lets the effects of Enter be
    // handled.
    const long keys = impl_->ui.KeysSeen();
    sim.Char(WXK_RETURN);
    PumpUntil([&] { return impl_->ui.KeysSeen() > keys; }, 3000);
    PumpFor(50);
  }
}

bool WxPlatform::PickMenuBarItem(WindowId w, int id) {
  const WxWindow* win = impl_->ui.Find(w);
  if (!win || !win->frame->GetMenuBar() || !win->frame->GetMenuBar()->FindItem(id)) return false;
  // The pick is sent straight to the frame's handler, so no menu opens, and its handling is
  // finished when ProcessEvent returns.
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
  // The pointer's move has to arrive before the button is pressed; the longer pump after the click
  // lets its effects show.
  PumpFor(50);
  if (doubleClick) sim.MouseDblClick(); else sim.MouseClick();
  PumpFor(100);
}

void WxPlatform::PointAt(WindowId w, int x, int y) {
  wxWindow* panel = impl_->ui.Panel(w);
  if (!panel) return;
  const wxPoint p = panel->ClientToScreen(wxPoint(x, y));
  MovePointer(p.x, p.y);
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
    // at() throws for a missing id, so each entry in controls needs one in kinds.
    info.kind = win->kinds.at(id);
    const wxRect r = ctrl->GetRect();
    info.place = Rect{r.x, r.y, r.width, r.height};
    info.shown = ctrl->IsShown();
    info.text = impl_->ui.GetText(w, id);
    info.tip = FromWx(ctrl->GetToolTipText());
    switch (info.kind) {
      case ControlKind::Button:
      case ControlKind::CheckBox:
      case ControlKind::StaticText: {
        // An empty button or text has nothing to fit and keeps 0 for both sizes. A check box is
        // measured even without a caption, since its box needs room too.
        if (info.text.empty() && info.kind != ControlKind::CheckBox) break;
        const wxSize best = ctrl->GetBestSize();
        info.neededWidth = best.x;
        info.neededHeight = best.y;
        break;
      }
      case ControlKind::GroupBox: {
        // The caption sits in the frame's top edge, a little in from either side.
        const wxSize text = ctrl->GetTextExtent(ctrl->GetLabel());
        // A caption 40 pixels wide needs a group box of 56.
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
  // Control 0 stands for the window itself, whose font is read from its panel. An unknown window
  // or control gives a default Font.
  wxWindow* target = control == 0 ? impl_->ui.Panel(w) : impl_->ui.Control(w, control);
  if (!target) return {};
  const wxFont f = target->GetFont();
  return Font{FromWx(f.GetFaceName()), f.GetPointSize(), f.GetNumericWeight(), 0};
}

}  // namespace platform

// Driving other programs' windows on the display as a person does: the pointer and the keyboard go
// through the display server's input (its test extension, as a real device would), the clipboard
// and the close request are the display server's own messages. Nothing here reaches into the
// other program, and the keyboard focus stays where the display server puts it.
#include <wx/wx.h>

#include <wx/stopwatch.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <climits>
#include <memory>
#include <vector>

#include "platform/cp1252.h"
#include "platform/wx/wx_platform.h"

namespace platform {

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr OpenDisplay() { return DisplayPtr(XOpenDisplay(nullptr)); }

// The bytes of a window property, or nothing when the window lacks it.
bool ReadProperty(Display* d, Window w, Atom property, Atom type, std::string& bytes, int& format,
                  bool remove = false) {
  Atom actualType = None;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, LONG_MAX / 4, remove ? True : False, type, &actualType, &format, &count,
                         &after, &data) != Success)
    return false;
  const bool found = actualType != None && data != nullptr;
  if (found) {
    const std::size_t unit = format == 32 ? sizeof(long) : std::size_t(format / 8);
    bytes.assign(reinterpret_cast<const char*>(data), count * unit);
  }
  if (data) XFree(data);
  return found;
}

long WindowPid(Display* d, Window w) {
  std::string bytes;
  int format = 0;
  if (!ReadProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, bytes, format) || format != 32 ||
      bytes.size() < sizeof(long))
    return -1;
  return *reinterpret_cast<const long*>(bytes.data());
}

std::string WindowTitle(Display* d, Window w) {
  std::string bytes;
  int format = 0;
  if (ReadProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), bytes, format))
    return Utf8ToCp1252(bytes);
  char* name = nullptr;
  std::string title;
  if (XFetchName(d, w, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// One key press and release through the display server, with Shift when the symbol needs it
// and the modifier key held around it when one is given. False for a symbol no key gives.
bool PressKey(Display* d, KeySym symbol, KeySym modifier) {
  if (symbol == NoSymbol) return false;
  const KeyCode key = XKeysymToKeycode(d, symbol);
  if (key == 0) return false;
  const bool shift = XkbKeycodeToKeysym(d, key, 0, 0) != symbol && XkbKeycodeToKeysym(d, key, 0, 1) == symbol;
  std::vector<KeyCode> held;
  if (modifier != NoSymbol) held.push_back(XKeysymToKeycode(d, modifier));
  if (shift) held.push_back(XKeysymToKeycode(d, XK_Shift_L));
  for (const KeyCode k : held) XTestFakeKeyEvent(d, k, True, CurrentTime);
  XTestFakeKeyEvent(d, key, True, CurrentTime);
  XTestFakeKeyEvent(d, key, False, CurrentTime);
  for (auto k = held.rbegin(); k != held.rend(); ++k) XTestFakeKeyEvent(d, *k, False, CurrentTime);
  XSync(d, False);
  // A person types a few keys a second; a short gap keeps the receiving program's queue in order.
  wxMilliSleep(5);
  return true;
}

// The programs' top-level windows: the window manager's list of the windows it manages when one
// runs (it puts each into a frame of its own), else the children of the root window.
std::vector<Window> TopLevelWindows(Display* d) {
  std::vector<Window> windows;
  std::string bytes;
  int format = 0;
  const Window root = DefaultRootWindow(d);
  if (ReadProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW, bytes, format) && format == 32) {
    const auto* ids = reinterpret_cast<const long*>(bytes.data());
    for (std::size_t k = 0; k < bytes.size() / sizeof(long); ++k) windows.push_back(Window(ids[k]));
    return windows;
  }
  Window rootBack = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, root, &rootBack, &parent, &children, &count)) return windows;
  windows.assign(children, children + count);
  if (children) XFree(children);
  return windows;
}

}  // namespace

std::vector<WxPlatform::ScreenWindow> WxPlatform::WindowsOfProcess(long pid) const {
  std::vector<ScreenWindow> found;
  DisplayPtr d = OpenDisplay();
  if (!d) return found;
  const Window root = DefaultRootWindow(d.get());
  for (const Window w : TopLevelWindows(d.get())) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d.get(), w, &a) || a.map_state != IsViewable) continue;
    if (WindowPid(d.get(), w) != pid) continue;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d.get(), w, root, 0, 0, &x, &y, &child);
    // The frame the window manager puts round the window, by the extents it states.
    Rect frame{x, y, a.width, a.height};
    std::string bytes;
    int format = 0;
    if (ReadProperty(d.get(), w, XInternAtom(d.get(), "_NET_FRAME_EXTENTS", False), XA_CARDINAL, bytes, format) &&
        format == 32 && bytes.size() >= 4 * sizeof(long)) {
      const auto* e = reinterpret_cast<const long*>(bytes.data());   // left, right, top, bottom
      frame = Rect{x - int(e[0]), y - int(e[2]), a.width + int(e[0] + e[1]), a.height + int(e[2] + e[3])};
    }
    found.push_back(ScreenWindow{w, WindowTitle(d.get(), w), Rect{x, y, a.width, a.height}, frame});
  }
  return found;
}

Rect WxPlatform::WorkArea() const {
  DisplayPtr d = OpenDisplay();
  if (!d) return {};
  const Window root = DefaultRootWindow(d.get());
  std::string bytes;
  int format = 0;
  if (ReadProperty(d.get(), root, XInternAtom(d.get(), "_NET_WORKAREA", False), XA_CARDINAL, bytes, format) &&
      format == 32 && bytes.size() >= 4 * sizeof(long)) {
    const auto* a = reinterpret_cast<const long*>(bytes.data());   // of the first desktop
    return Rect{int(a[0]), int(a[1]), int(a[2]), int(a[3])};
  }
  return Rect{0, 0, DisplayWidth(d.get(), DefaultScreen(d.get())), DisplayHeight(d.get(), DefaultScreen(d.get()))};
}

bool WxPlatform::SaveScreenArea(const Rect& area, const std::filesystem::path& png) {
  const ScreenPixels pixels = GrabScreen(area);
  if (pixels.empty()) return false;
  wxImage image(pixels.width, pixels.height);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const Colour c = pixels.At(x, y);
      image.SetRGB(x, y, (unsigned char)c.red, (unsigned char)c.green, (unsigned char)c.blue);
    }
  return image.SaveFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
}

void WxPlatform::MovePointer(int x, int y) {
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  XTestFakeMotionEvent(d.get(), -1, x, y, CurrentTime);
  XSync(d.get(), False);
  PumpFor(50);
}

void WxPlatform::ClickOnScreen(int x, int y) {
  MovePointer(x, y);
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  XTestFakeButtonEvent(d.get(), 1, True, CurrentTime);
  XTestFakeButtonEvent(d.get(), 1, False, CurrentTime);
  XSync(d.get(), False);
  PumpFor(100);
}

void WxPlatform::DoubleClickOnScreen(int x, int y, int gapMs) {
  MovePointer(x, y);
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  for (int k = 0; k < 2; ++k) {
    if (k == 1 && gapMs > 0) {
      XSync(d.get(), False);
      wxMilliSleep(unsigned(gapMs));   // the display server keeps the time between the clicks
    }
    XTestFakeButtonEvent(d.get(), 1, True, CurrentTime);
    XTestFakeButtonEvent(d.get(), 1, False, CurrentTime);
  }
  XSync(d.get(), False);
  PumpFor(100);
}

void WxPlatform::DragOnScreen(int fromX, int fromY, int toX, int toY) {
  MovePointer(fromX, fromY);
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  XTestFakeButtonEvent(d.get(), 1, True, CurrentTime);
  XSync(d.get(), False);
  PumpFor(100);
  // In steps, as a hand moves, so that the window manager sees a drag begin and go on.
  constexpr int kSteps = 10;
  for (int k = 1; k <= kSteps; ++k) {
    XTestFakeMotionEvent(d.get(), -1, fromX + (toX - fromX) * k / kSteps, fromY + (toY - fromY) * k / kSteps,
                         CurrentTime);
    XSync(d.get(), False);
    PumpFor(30);
  }
  XTestFakeButtonEvent(d.get(), 1, False, CurrentTime);
  XSync(d.get(), False);
  PumpFor(100);
}

void WxPlatform::RightClickOnScreen(int x, int y) {
  MovePointer(x, y);
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  XTestFakeButtonEvent(d.get(), 3, True, CurrentTime);
  XTestFakeButtonEvent(d.get(), 3, False, CurrentTime);
  XSync(d.get(), False);
  PumpFor(100);
}

void WxPlatform::PressKeysOnScreen(const std::vector<std::string>& keyNames) {
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  for (const std::string& name : keyNames) PressKey(d.get(), XStringToKeysym(name.c_str()), 0);
}

void WxPlatform::TypeOnScreen(std::string_view text, bool pressEnter) {
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  for (const char c : text) {
    // Code page 1252 agrees with the display server's Latin-1 key symbols for printable ASCII.
    const auto ch = (unsigned char)c;
    if (!PressKey(d.get(), ch >= 0x20 && ch < 0x7f ? KeySym(ch) : NoSymbol, 0)) continue;
  }
  if (pressEnter) PressKey(d.get(), XK_Return, 0);
  PumpFor(50);
}

void WxPlatform::PressCtrlKey(char letter) {
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  PressKey(d.get(), KeySym((unsigned char)letter), XK_Control_L);
  PumpFor(50);
}

void WxPlatform::ClearClipboard() {
  DisplayPtr d = OpenDisplay();
  if (!d) return;
  XSetSelectionOwner(d.get(), XInternAtom(d.get(), "CLIPBOARD", False), None, CurrentTime);
  XSync(d.get(), False);
}

std::string WxPlatform::ClipboardText(int ms) {
  DisplayPtr d = OpenDisplay();
  if (!d) return {};
  Display* display = d.get();
  const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom into = XInternAtom(display, "AI_CLIPBOARD_TEXT", False);
  XConvertSelection(display, clipboard, utf8, into, w, CurrentTime);
  XFlush(display);
  std::string text;
  wxStopWatch watch;
  bool answered = false;
  while (!answered && watch.Time() < ms) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type != SelectionNotify || e.xselection.requestor != w) continue;
      answered = true;
      int format = 0;
      if (e.xselection.property != None) ReadProperty(display, w, into, AnyPropertyType, text, format, true);
    }
    if (!answered) wxMilliSleep(5);
  }
  XDestroyWindow(display, w);
  return Utf8ToCp1252(text);
}

bool WxPlatform::AskToClose(unsigned long window) {
  DisplayPtr d = OpenDisplay();
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d.get(), window, False, NoEventMask, &e) != 0;
  XSync(d.get(), False);
  return sent;
}

}  // namespace platform

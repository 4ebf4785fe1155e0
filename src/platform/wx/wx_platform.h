// The GUI backend: the platform interfaces drawn with wxWidgets (GTK 3). This header includes no
// toolkit header, so callers build without the toolkit's flags; only this folder's sources do.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/linux_devices.h"   // the board, DMX and media of this machine
#include "platform/platform.h"
#include "platform/network_state.h"
#include "platform/system_clock.h"

namespace platform {

// Pixels read back from the screen or from a PNG file, row by row.
struct ScreenPixels {
  int width = 0, height = 0;
  std::vector<Colour> data;
  Colour At(int x, int y) const { return data[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  bool empty() const { return data.empty(); }
};

struct WxOptions {
  // Modal things (message boxes, file requesters, pop-up menus) are answered without being shown:
  // recorded, with the scripted answer or the default one (OK or Yes; cancelled; nothing picked).
  // Tests and unattended runs use it: under a virtual display nothing would ever close them.
  bool unattended = false;
};

class WxPlatform final : public Platform {
 public:
  // True when the toolkit can start here (a display can be opened). Starts it as a side effect.
  static bool DisplayAvailable();

  // Starts the toolkit once per process (throws std::runtime_error without a display).
  explicit WxPlatform(WxOptions options = {});
  ~WxPlatform() override;
  WxPlatform(const WxPlatform&) = delete;
  WxPlatform& operator=(const WxPlatform&) = delete;

  Ui& ui() override;
  EventLoop& loop() override;
  Clock& clock() override { return clock_; }
  DebugOutput& debug() override { return debug_; }
  K8055Board& k8055() override { return devices_.board; }
  DmxInterface& dmx() override { return devices_.dmx; }
  AudioSink& audio() override { return devices_.audio; }
  MidiDevices& midi() override { return devices_.midi; }
  // Programs and documents start for real, and the connection light follows the machine's
  // network, as on the terminal.
  ProgramStarter& programs() override { return programs_; }
  bool InternetConnected() override;

  // Test side.
  void ScriptMessageBoxAnswer(int answer);
  const std::vector<MessageBoxRecord>& MessageBoxes() const;
  void ScriptRequesterAnswer(std::string path);
  const std::vector<RequesterRecord>& Requesters() const;
  void ScriptMenuPick(int id);
  const std::vector<MenuRecord>& Menus() const;
  // Saves what the screen shows of the window's client area as a PNG file.
  bool SaveScreenshot(WindowId w, const std::filesystem::path& png);
  // What the screen shows of a rectangle of the screen, and of a window's client area.
  ScreenPixels GrabScreen(const Rect& area);
  ScreenPixels GrabWindow(WindowId w);
  static ScreenPixels LoadPng(const std::filesystem::path& png);
  // Where a control sits in its window's client area, as the toolkit has it.
  Rect ControlPlace(WindowId w, int control) const;
  // Every control of a window as the toolkit has it: its place in the client area and, for a
  // control with a caption, the size the toolkit needs to show the caption whole.
  struct ControlInfo {
    int id = 0;
    ControlKind kind = ControlKind::Edit;
    Rect place;
    int neededWidth = 0, neededHeight = 0;   // 0: no caption to fit
    bool shown = true;
    std::string text;
    std::string tip;   // the hint the toolkit shows under the pointer
  };
  std::vector<ControlInfo> ControlsOf(WindowId w) const;
  // The size of a window's client area in screen pixels, as the toolkit has it.
  Rect ClientArea(WindowId w) const;
  // Types the text into the control as a user would (keyboard events through the display server),
  // then presses Enter when asked; pumps until the keys have arrived.
  void TypeInto(WindowId w, int control, std::string_view text, bool pressEnter);
  // Picks an entry of the window's menu bar as the toolkit reports a pick; false without one.
  bool PickMenuBarItem(WindowId w, int id);
  // Clicks the left mouse button at a point of the window's client area, twice when asked.
  void ClickAt(WindowId w, int x, int y, bool doubleClick);
  // Moves the mouse pointer to a point of the window's client area.
  void PointAt(WindowId w, int x, int y);
  // True when a notification area (tray host) is running on the display.
  bool TrayAvailable() const;
  // Pumps events for about ms milliseconds of real time.
  void PumpFor(int ms);
  // Pumps events until done() holds (true) or ms milliseconds have passed (false).
  bool PumpUntil(const std::function<bool()>& done, int ms);
  // The colour of one pixel of the window's client area as the screen shows it.
  Colour PixelAt(WindowId w, int x, int y);
  Rect ScreenSize() const;
  // The font the control (0: the window) uses, as the toolkit reports it.
  Font ControlFont(WindowId w, int control) const;

  // Other programs' windows on the display, driven the way a person drives them: through the
  // display server (pointer, keyboard, clipboard, the close request of a window manager).
  struct ScreenWindow {
    unsigned long id = 0;   // the display server's window id
    std::string title;      // code page 1252
    Rect place;             // on the screen
    Rect frame;             // with the frame the window manager puts round it
  };
  // The part of the screen the window manager leaves to windows (without panels and trays).
  Rect WorkArea() const;
  // The shown top-level windows that the process pid has opened.
  std::vector<ScreenWindow> WindowsOfProcess(long pid) const;
  // Saves what the screen shows of a rectangle as a PNG file.
  bool SaveScreenArea(const Rect& area, const std::filesystem::path& png);
  // Moves the mouse pointer to a point of the screen; clicks the left button there.
  void MovePointer(int x, int y);
  void ClickOnScreen(int x, int y);
  void RightClickOnScreen(int x, int y);
  // A double click: the two clicks gapMs apart (a person's hand leaves a tenth of a second or two
  // between them), or back to back.
  void DoubleClickOnScreen(int x, int y, int gapMs = 0);
  // Presses the left button at one point, moves the pointer to another and lets the button go.
  void DragOnScreen(int fromX, int fromY, int toX, int toY);
  // Presses keys named as the display server names them ("Up", "Return") through its input, from
  // any thread: it neither pumps events nor touches the toolkit, so a test thread can answer a
  // menu that the GUI thread waits in.
  static void PressKeysOnScreen(const std::vector<std::string>& keyNames);
  // Types the text (code page 1252) into whatever has the keyboard, then Enter when asked.
  void TypeOnScreen(std::string_view text, bool pressEnter);
  // Presses a letter key with Ctrl held (Ctrl+A selects all, Ctrl+C copies).
  void PressCtrlKey(char letter);
  // Empties the clipboard, and reads the text on it (code page 1252; empty when there is none or
  // its owner does not answer within ms milliseconds).
  void ClearClipboard();
  std::string ClipboardText(int ms = 3000);
  // Asks a window to close, as a window manager does when its close box is clicked.
  bool AskToClose(unsigned long window);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  SystemClock clock_;
  DefaultRouteWatch routes_;   // the connection state, looked up at most every few seconds
  StderrDebugOutput debug_;
  LinuxDevices devices_;
  SpawnProgramStarter programs_;
};

}  // namespace platform

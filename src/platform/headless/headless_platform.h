// The headless backend: windows and controls live in memory, timers run on a virtual clock that a
// test (or the terminal front end) advances, message boxes are answered from a script and recorded.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/headless/recording_system_commands.h"
#include "platform/headless/timer_table.h"
#include "platform/platform.h"

namespace platform {

// Fonts and colours as last set; hasColours is false until SetColours is called.
struct Looks {
  Font font;
  bool hasFont = false;
  Colour text, back;
  bool hasColours = false;
  bool opaqueText = true;   // drawn texts fill their box with the back colour
};

struct ControlState {
  ControlSpec spec;
  std::string text;
  bool checked = false;
  bool visible = true;
  bool enabled = true;
  int value = 0;
  int low = 0, high = 100;
  std::vector<std::string> items;
  Looks looks;
  PictureId picture = 0;
  PictureId hoverPicture = 0;   // a button's picture under the mouse
  std::string toolTip;
  // False once the front end said no one reads this control's text back: the texts set are
  // passed on to onSetText without being kept, and `text` stays empty.
  bool keepsText = true;
  // False once the front end said the texts set here go nowhere: they are not kept either
  // (keepsText is false) and not passed on to onSetText.
  bool passesTextOn = true;
};

// One thing drawn on a window: a picture (picture != 0) or a text.
struct Drawing {
  PictureId picture = 0;
  int x = 0, y = 0;
  std::string text;
  Colour textColour, backColour;
  Font font;          // the window's font when the text was drawn
  bool opaque = true;
};

struct WindowState {
  WindowSpec spec;
  EventHandler handler;
  bool visible = true;
  std::map<int, ControlState> controls;
  // The controls with ids 0 .. kIndexedControls - 1 by id (nullptr: none), for finding them
  // without a search: the status bar and scroll box take texts many times for every input.
  static constexpr int kIndexedControls = 1024;
  std::vector<ControlState*> controlAt;
  int focus = 0;
  Looks looks;                 // font and drawing colours of the window
  Colour cleared;              // colour of the last ClearWindow
  bool wasCleared = false;
  std::vector<Drawing> drawings;
  PictureId icon = 0;
  // False once the front end said nothing shows what is drawn on this window: texts and pictures
  // drawn are let go at once, and `drawings` stays empty.
  bool keepsDrawings = true;
  std::vector<Menu> menuBar;
  int dragRequests = 0;
  bool trayShown = false;
  PictureId trayIcon = 0;
  std::string trayTip;
  bool minimised = false;
};

struct RequesterRecord {
  WindowId window = 0;
  std::string title, filter;
  std::filesystem::path startFolder;
  bool save = false;
  std::string answer;
};

struct MenuRecord {
  WindowId window = 0;
  std::vector<MenuItem> items;
  int picked = 0;
};

struct MessageBoxRecord {
  std::string text, title;
  int buttons = 0;
  int answer = 0;
};

class HeadlessUi final : public Ui {
 public:
  HeadlessUi() = default;
  HeadlessUi(const HeadlessUi&) = delete;   // it remembers where its own controls lie
  HeadlessUi& operator=(const HeadlessUi&) = delete;
  WindowId OpenWindow(const WindowSpec& spec, EventHandler handler) override;
  void CloseWindow(WindowId w) override;
  bool WindowExists(WindowId w) const override;
  void ShowWindow(WindowId w, bool show) override;
  bool IsVisible(WindowId w) const override;
  void HideAllWindows() override;
  void MoveWindow(WindowId w, const Rect& place) override;
  Rect WindowRect(WindowId w) const override;
  Rect ClientRect(WindowId w) const override;
  void SetTitle(WindowId w, std::string_view title) override;

  void AddControl(WindowId w, const ControlSpec& c) override;
  void RemoveControl(WindowId w, int control) override;
  bool HasControl(WindowId w, int control) const override;
  void SetText(WindowId w, int control, std::string_view text) override;
  std::string GetText(WindowId w, int control) const override;
  bool TakesText(WindowId w, int control) const override;
  void SetChecked(WindowId w, int control, bool checked) override;
  bool IsChecked(WindowId w, int control) const override;
  void SetValue(WindowId w, int control, int value) override;
  int GetValue(WindowId w, int control) const override;
  void SetRange(WindowId w, int control, int low, int high) override;
  void SetItems(WindowId w, int control, const std::vector<std::string>& items) override;
  std::vector<std::string> GetItems(WindowId w, int control) const override;
  void MoveControl(WindowId w, int control, const Rect& place) override;
  void ShowControl(WindowId w, int control, bool show) override;
  void SetFocus(WindowId w, int control) override;
  void EnableControl(WindowId w, int control, bool enable) override;
  bool IsEnabled(WindowId w, int control) const override;
  void MinimiseWindow(WindowId w) override;
  Rect ScreenSize() const override { return screen_; }

  void SetFont(WindowId w, int control, const Font& font) override;
  void SetColours(WindowId w, int control, Colour text, Colour back) override;
  void SetTextColour(WindowId w, Colour text) override;
  void ClearWindow(WindowId w, Colour back) override;
  void DrawPicture(WindowId w, PictureId picture, int x, int y) override;
  void DrawText(WindowId w, int x, int y, std::string_view text) override;
  bool TakesDrawings(WindowId w) const override;
  void SetTextOpaque(WindowId w, bool opaque) override;
  void SetToolTip(WindowId w, int control, std::string_view tip) override;
  // A WebView control stands for a browser: its text is the address it shows. Tests turn this off
  // to see a program built without the browser.
  bool WebViewAvailable() const override { return webViewAvailable; }
  bool webViewAvailable = true;
  PictureId LoadPicture(const std::filesystem::path& file) override;
  void SetControlPicture(WindowId w, int control, PictureId picture) override;
  void SetControlHoverPicture(WindowId w, int control, PictureId picture) override;
  void SetWindowIcon(WindowId w, PictureId icon) override;
  void BeginWindowDrag(WindowId w) override;
  bool AddTrayIcon(WindowId w, PictureId icon, std::string_view tip) override;
  void RemoveTrayIcon(WindowId w) override;
  bool HasTrayIcon(WindowId w) const override;

  void SetMenuBar(WindowId w, const std::vector<Menu>& menus) override;
  void PopupMenu(WindowId w, const std::vector<MenuItem>& items) override;
  std::string FileRequester(WindowId w, std::string_view title, std::string_view filter,
                            const std::filesystem::path& startFolder, bool save) override;
  int MessageBox(std::string_view text, std::string_view title, int buttons) override;
  void SetClipboardText(std::string_view text) override { clipboard_ = text; }
  void SendEvent(const Event& e) override;
  Canvas* WindowCanvas(WindowId w) override;
  void StatusLineShown(std::string_view line) override;

  // Test side. The status lines shown, oldest first: the last kKeptStatusLines at least (older
  // ones are let go, so a long run does not grow without bound).
  static constexpr std::size_t kKeptStatusLines = 2000;
  const std::vector<std::string>& StatusLines() const { return statusLines_; }
  void ClearStatusLines() { statusLines_.clear(); }
  void ScriptMessageBoxAnswer(int answer) { answers_.push_back(answer); }
  // The next file requester returns this path; with none scripted it is cancelled ("").
  void ScriptRequesterAnswer(std::string path) { requesterAnswers_.push_back(std::move(path)); }
  // The next pop-up menu picks this id; with none scripted it is closed without a pick.
  void ScriptMenuPick(int id) { menuPicks_.push_back(id); }
  const std::vector<RequesterRecord>& Requesters() const { return requesters_; }
  const std::vector<MenuRecord>& Menus() const { return menus_; }
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
  const WindowState* Window(WindowId w) const {
    return std::size_t(w) < windowAt_.size() ? windowAt_[std::size_t(w)] : nullptr;   // w below 0 wraps round
  }
  std::vector<WindowId> Windows() const;
  int FocusedControl(WindowId w) const;

  // Called on every status line shown (the terminal front end writes them out).
  std::function<void(std::string_view line)> onStatusLine;
  // Whether StatusLines() keeps the lines shown; a front end that only writes them out turns it off.
  bool keepStatusLines = true;
  // Called on every SetText and SetValue (the terminal front end and tests watch controls).
  std::function<void(WindowId, int control, std::string_view text)> onSetText;
  std::function<void(WindowId, int control, int value)> onSetValue;
  const std::string& ClipboardText() const { return clipboard_; }
  void SetScreenSize(Rect screen) { screen_ = screen; }
  const ControlState* Control(WindowId w, int control) const { return FindControl(w, control); }
  // The texts set into this control are passed on to onSetText but not kept: GetText gives "".
  // For a front end that shows a control's texts elsewhere or not at all, where the program never
  // reads that control back.
  void KeepNoText(WindowId w, int control);
  // The texts set into this control are neither kept nor passed on to onSetText: for a control a
  // front end shows nowhere, whose texts the program never reads back.
  void DropTexts(WindowId w, int control);
  // What is drawn on this window from now on is not kept: for a window whose client area a front
  // end shows nowhere. The drawings it holds go.
  void KeepNoDrawings(WindowId w);
  // The file a picture was loaded from (pictures are not decoded here).
  std::filesystem::path PictureFile(PictureId picture) const;

 private:
  void TakeText(ControlState& c, WindowId w, int control, std::string_view text);
  void Draw(WindowState& win, Drawing drawing);
  // A text drawn again where the window's newest drawing, a text as long, stands (a counter on
  // every input): that drawing takes the new text and looks. False when it is not such a text.
  static bool RedrawNewest(WindowState& win, int x, int y, std::string_view text);
  static void DrawNewText(WindowState& win, int x, int y, std::string_view text);
  WindowState* Find(WindowId w);
  ControlState* FindControl(WindowId w, int control);
  Looks* FindLooks(WindowId w, int control);   // control 0: the window's own
  // In line for the indexed controls: the status bars and scroll box take several texts on every
  // input. Others are looked up in the window's map.
  const ControlState* FindControl(WindowId w, int control) const {
    const WindowState* win = Window(w);
    if (!win || control < 0 || control >= WindowState::kIndexedControls) return win ? MappedControl(*win, control) : nullptr;
    return std::size_t(control) < win->controlAt.size() ? win->controlAt[std::size_t(control)] : nullptr;
  }
  static const ControlState* MappedControl(const WindowState& win, int control);

  std::map<WindowId, WindowState> windows_;
  // The open windows by id (nullptr: closed), for finding them without a search: ids are given
  // out in order and never again.
  std::vector<WindowState*> windowAt_;
  WindowId next_ = 1;
  std::map<PictureId, std::filesystem::path> pictures_;
  PictureId nextPicture_ = 1;
  std::deque<int> answers_;
  std::deque<std::string> requesterAnswers_;
  std::deque<int> menuPicks_;
  std::vector<RequesterRecord> requesters_;
  std::vector<MenuRecord> menus_;
  std::vector<MessageBoxRecord> boxes_;
  std::string clipboard_;
  std::map<WindowId, Canvas> canvases_;
  std::vector<std::string> statusLines_;
  std::vector<std::string> spareStatusLines_;   // lines let go, whose room is used again
  Rect screen_{0, 0, 1024, 768};
};

// Virtual time: starts at the given local time and moves only when Advance is called
// (or when WaitEvent jumps to the next timer).
class VirtualClock final : public Clock {
 public:
  VirtualClock();
  LocalTime Now() const override;
  std::int64_t TickMs() const override { return tick_; }
  void Set(int year, int month, int day, int hour, int minute, int second);
  void AddMs(std::int64_t ms) { tick_ += ms; localMs_ += ms; }

 private:
  std::int64_t tick_ = 0;
  std::int64_t localMs_ = 0;   // milliseconds since 1970-01-01 00:00 local
};

class HeadlessLoop final : public EventLoop {
 public:
  HeadlessLoop(HeadlessUi& ui, VirtualClock& clock) : ui_(ui), clock_(clock) {}
  void SetTimer(WindowId w, int id, int ms) override;
  void KillTimer(WindowId w, int id) override;
  bool TimerRunning(WindowId w, int id) const override;
  std::optional<TimerLeft> TimeLeft(WindowId w, int id) const override;
  void ResumeTimer(WindowId w, int id, int ms, int firstMs) override;
  bool WaitEvent() override;
  void PumpPending() override;
  bool HasPending() override;
  void Post(std::function<void()> work) override;
  void Quit() override { quit_ = true; }

  // Moves virtual time forward by ms, firing every timer that falls due on the way, in time order.
  void Advance(std::int64_t ms);
  bool QuitRequested() const { return quit_; }

 private:
  bool RunPosted();

  HeadlessUi& ui_;
  VirtualClock& clock_;
  TimerTable timers_;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  bool quit_ = false;
};

class RecordingDebugOutput final : public DebugOutput {
 public:
  void Write(std::string_view line) override;
  std::vector<std::string> lines;
  bool echoToStderr = false;
};

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform() : loop_(ui_, clock_) {}
  Ui& ui() override { return ui_; }
  EventLoop& loop() override { return loop_; }
  Clock& clock() override { return clock_; }
  DebugOutput& debug() override { return debug_; }
  K8055Board& k8055() override { return board_; }
  MidiDevices& midi() override { return midiInUse_ ? *midiInUse_ : midi_; }
  SystemCommands& system() override { return system_; }

  HeadlessUi& headlessUi() { return ui_; }
  HeadlessLoop& headlessLoop() { return loop_; }
  VirtualClock& virtualClock() { return clock_; }
  RecordingDebugOutput& recordedDebug() { return debug_; }
  SimulatedK8055& simulatedBoard() { return board_; }
  SimulatedMidi& simulatedMidi() { return midi_; }
  // MIDI through other devices (a test's RtMidi over JACK); nullptr goes back to the simulation.
  void UseMidi(MidiDevices* midi) { midiInUse_ = midi; }
  RecordingSystemCommands& recordedSystem() { return system_; }

 private:
  HeadlessUi ui_;
  VirtualClock clock_;
  HeadlessLoop loop_;
  RecordingDebugOutput debug_;
  SimulatedK8055 board_;
  SimulatedMidi midi_;
  MidiDevices* midiInUse_ = nullptr;
  RecordingSystemCommands system_;
};

}  // namespace platform

/*
 * Keeps a desktop in memory: windows, controls, texts and drawings are plain records that a caller
 * can read back, and nothing reaches a screen. Menus, file requesters and message boxes take their
 * answers from queues filled beforehand and note what was asked. Events go through SendEvent to
 * the handler given to OpenWindow. The loop runs posted closures and timers against a virtual
 * clock, which it moves straight to the next due time instead of sleeping, so hours of timer work
 * can pass at once.
 */
#include "platform/headless/headless_platform.h"
#include "platform/headless/text_room.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace platform {

// ---- windows and controls ----

WindowState* HeadlessUi::Find(WindowId w) { return const_cast<WindowState*>(std::as_const(*this).Window(w)); }

// Shares the const lookup; the cast is sound because this overload is called on a HeadlessUi that
// is not const.
ControlState* HeadlessUi::FindControl(WindowId w, int control) {
  return const_cast<ControlState*>(std::as_const(*this).FindControl(w, control));
}

// Searches the map itself, so it also finds the ids that AddControl leaves out of controlAt
// (negative ones, or kIndexedControls and above).
const ControlState* HeadlessUi::MappedControl(const WindowState& win, int control) {
  auto it = win.controls.find(control);
  return it == win.controls.end() ? nullptr : &it->second;
}

// Ids count up and are not given again after a close, so an old id cannot come to mean a newer
// window. windowAt_ keeps the address of the element in windows_, which therefore must be a
// container that does not move its elements.
WindowId HeadlessUi::OpenWindow(const WindowSpec& spec, EventHandler handler) {
  const WindowId id = next_++;
  WindowState& win = windows_[id];
  win.spec = spec;
  win.handler = std::move(handler);
  win.visible = spec.visible;
  // The id is the index: window 3 needs four slots, and any slot added on the way stays null.
  if (windowAt_.size() <= std::size_t(id)) windowAt_.resize(std::size_t(id) + 1, nullptr);
  windowAt_[std::size_t(id)] = &win;
  NoteTakersChanged();
  return id;
}

void HeadlessUi::CloseWindow(WindowId w) {
  if (!Find(w)) return;
  // The windows it owns go with it, as on a desktop.
  std::vector<WindowId> owned;
  // Collected first, because closing a window erases it from windows_, which would upset a loop
  // still walking over it. Each owned window closes its own in the same way, so a whole chain of
  // owners goes.
  for (const auto& [id, win] : windows_)
    if (win.spec.owner == w) owned.push_back(id);
  for (const WindowId id : owned) CloseWindow(id);
  // Emptied along with the erase below, or a lookup by id would return the address of a destroyed
  // state.
  if (std::size_t(w) < windowAt_.size()) windowAt_[std::size_t(w)] = nullptr;
  windows_.erase(w);
  canvases_.erase(w);
  NoteTakersChanged();
}
bool HeadlessUi::WindowExists(WindowId w) const { return Window(w) != nullptr; }

void HeadlessUi::ShowWindow(WindowId w, bool show) {
  if (WindowState* win = Find(w)) win->visible = show;
}

void HeadlessUi::HideAllWindows() {
  for (auto& [id, win] : windows_) win.visible = false;
}

bool HeadlessUi::IsVisible(WindowId w) const {
  const WindowState* win = Window(w);
  return win && win->visible;
}

void HeadlessUi::MoveWindow(WindowId w, const Rect& place) {
  if (WindowState* win = Find(w)) win->spec.place = place;
}

Rect HeadlessUi::WindowRect(WindowId w) const {
  const WindowState* win = Window(w);
  return win ? win->spec.place : Rect{};
}

// There is no frame or title bar here, so the client area is as large as the window: a place of
// 300 by 200 at (100, 50) gives (0, 0, 300, 200).
Rect HeadlessUi::ClientRect(WindowId w) const {
  const WindowState* win = Window(w);
  return win ? Rect{0, 0, win->spec.place.width, win->spec.place.height} : Rect{};
}

void HeadlessUi::SetTitle(WindowId w, std::string_view title) {
  if (WindowState* win = Find(w)) win->spec.title = std::string(title);
}

// Adding an id that exists already replaces its spec and text but leaves the rest of its state
// (value, items, checked, looks). A control told to keep no text therefore stays without one.
void HeadlessUi::AddControl(WindowId w, const ControlSpec& c) {
  WindowState* win = Find(w);
  if (!win) return;
  ControlState& state = win->controls[c.id];
  state.spec = c;
  state.text = state.keepsText ? c.text : std::string();
  // Only ids in this range get a slot in the vector, so one large id cannot make it huge.
  if (c.id >= 0 && c.id < WindowState::kIndexedControls) {
    if (win->controlAt.size() <= std::size_t(c.id)) win->controlAt.resize(std::size_t(c.id) + 1, nullptr);
    win->controlAt[std::size_t(c.id)] = &state;
  }
  NoteTakersChanged();
}

void HeadlessUi::RemoveControl(WindowId w, int control) {
  WindowState* win = Find(w);
  if (!win) return;
  if (control >= 0 && std::size_t(control) < win->controlAt.size()) win->controlAt[std::size_t(control)] = nullptr;
  win->controls.erase(control);
  NoteTakersChanged();
}

// Stops the storing of texts only: while passesTextOn is set, SetText still hands each text to
// onSetText.
void HeadlessUi::KeepNoText(WindowId w, int control) {
  if (ControlState* c = FindControl(w, control)) {
    c->keepsText = false;
    // Swapping with a temporary gives the memory back, which clear() need not do.
    std::string().swap(c->text);
  }
  NoteTakersChanged();
}

// After this SetText leaves the control at its first test, and TakesText answers false, so a
// caller can skip making the text.
void HeadlessUi::DropTexts(WindowId w, int control) {
  KeepNoText(w, control);
  if (ControlState* c = FindControl(w, control)) c->passesTextOn = false;
  NoteTakersChanged();
}

void HeadlessUi::KeepNoDrawings(WindowId w) {
  if (WindowState* win = Find(w)) {
    win->keepsDrawings = false;
    std::vector<Drawing>().swap(win->drawings);
  }
  NoteTakersChanged();
}

bool HeadlessUi::TakesDrawings(WindowId w) const {
  const WindowState* win = Window(w);
  return win && win->keepsDrawings;
}

bool HeadlessUi::HasControl(WindowId w, int control) const { return FindControl(w, control) != nullptr; }

void HeadlessUi::SetText(WindowId w, int control, std::string_view text) {
  // A text that goes nowhere (a hidden status bar given a notice, many times for every input) is
  // done with here, without the set-up the rest needs.
  ControlState* c = FindControl(w, control);
  if (c && (c->keepsText || c->passesTextOn)) TakeText(*c, w, control, text);
}

[[gnu::noinline]] void HeadlessUi::TakeText(ControlState& c, WindowId w, int control, std::string_view text) {
  // A control set to the text it holds (a status bar given the same notice) keeps it as it is.
  if (c.keepsText && std::string_view(c.text) != text) CopyInto(c.text, text);   // the room is used again
  // Called even when the text is the one already held, so a listener hears of every SetText, not
  // just of changes.
  if (c.passesTextOn && onSetText) onSetText(w, control, text);
}

bool HeadlessUi::TakesText(WindowId w, int control) const {
  const ControlState* c = FindControl(w, control);
  return c && (c->keepsText || c->passesTextOn);
}

std::string HeadlessUi::GetText(WindowId w, int control) const {
  const ControlState* c = FindControl(w, control);
  return c ? c->text : std::string();
}

void HeadlessUi::SetChecked(WindowId w, int control, bool checked) {
  if (ControlState* c = FindControl(w, control)) c->checked = checked;
}

bool HeadlessUi::IsChecked(WindowId w, int control) const {
  const ControlState* c = FindControl(w, control);
  return c && c->checked;
}

// The value is stored before the callback runs, so a listener that calls GetValue reads the new
// one.
void HeadlessUi::SetValue(WindowId w, int control, int value) {
  if (ControlState* c = FindControl(w, control)) {
    c->value = value;
    if (onSetValue) onSetValue(w, control, value);
  }
}

int HeadlessUi::GetValue(WindowId w, int control) const {
  const ControlState* c = FindControl(w, control);
  return c ? c->value : 0;
}

void HeadlessUi::SetRange(WindowId w, int control, int low, int high) {
  if (ControlState* c = FindControl(w, control)) {
    c->low = low;
    c->high = high;
  }
}

void HeadlessUi::SetItems(WindowId w, int control, const std::vector<std::string>& items) {
  if (ControlState* c = FindControl(w, control)) c->items = items;
}

std::vector<std::string> HeadlessUi::GetItems(WindowId w, int control) const {
  const ControlState* c = FindControl(w, control);
  return c ? c->items : std::vector<std::string>{};
}

void HeadlessUi::MoveControl(WindowId w, int control, const Rect& place) {
  if (ControlState* c = FindControl(w, control)) c->spec.place = place;
}

void HeadlessUi::ShowControl(WindowId w, int control, bool show) {
  if (ControlState* c = FindControl(w, control)) c->visible = show;
}

void HeadlessUi::SetFocus(WindowId w, int control) {
  if (WindowState* win = Find(w)) win->focus = control;
}

void HeadlessUi::EnableControl(WindowId w, int control, bool enable) {
  if (ControlState* c = FindControl(w, control)) c->enabled = enable;
}

bool HeadlessUi::IsEnabled(WindowId w, int control) const {
  const ControlState* c = FindControl(w, control);
  return c && c->enabled;
}
void HeadlessUi::MinimiseWindow(WindowId w) {
  if (WindowState* win = Find(w)) win->minimised = true;
}


int HeadlessUi::FocusedControl(WindowId w) const {
  const WindowState* win = Window(w);
  return win ? win->focus : 0;
}

std::vector<WindowId> HeadlessUi::Windows() const {
  std::vector<WindowId> ids;
  for (const auto& [id, win] : windows_) ids.push_back(id);
  return ids;
}

// Control 0 stands for the window itself, whose looks are those DrawText uses; other ids give the
// looks of that control. Null when there is no such window or control.
Looks* HeadlessUi::FindLooks(WindowId w, int control) {
  if (control == 0) {
    WindowState* win = Find(w);
    return win ? &win->looks : nullptr;
  }
  ControlState* c = FindControl(w, control);
  return c ? &c->looks : nullptr;
}

void HeadlessUi::SetFont(WindowId w, int control, const Font& font) {
  if (Looks* looks = FindLooks(w, control)) {
    looks->font = font;
    looks->hasFont = true;
  }
}

void HeadlessUi::SetColours(WindowId w, int control, Colour text, Colour back) {
  if (Looks* looks = FindLooks(w, control)) {
    looks->text = text;
    looks->back = back;
    looks->hasColours = true;
  }
}

// Changes the text colour for later drawings and leaves hasColours alone, which SetColours sets
// for a full pair.
void HeadlessUi::SetTextColour(WindowId w, Colour text) {
  if (Looks* looks = FindLooks(w, 0)) looks->text = text;
}

// Everything drawn so far is hidden by the clearing, so the list starts anew; the colour is kept
// as the record of it.
void HeadlessUi::ClearWindow(WindowId w, Colour back) {
  if (WindowState* win = Find(w)) {
    win->cleared = back;
    win->wasCleared = true;
    win->drawings.clear();
  }
}

// A drawing that hides an earlier one (the same picture at the same place, or an opaque text at
// least as long at the same place) takes its place, so a window redrawn for hours keeps only what
// it shows instead of every drawing ever made.
void HeadlessUi::Draw(WindowState& win, Drawing drawing) {
  // The picture number must match too, so a text and a picture at one place both stay, as do two
  // different pictures. Drawing picture 5 twice at (10, 20) leaves one entry, now the newest.
  std::erase_if(win.drawings, [&](const Drawing& old) {
    if (old.x != drawing.x || old.y != drawing.y || old.picture != drawing.picture) return false;
    return drawing.picture != 0 || (drawing.opaque && drawing.text.size() >= old.text.size());
  });
  win.drawings.push_back(std::move(drawing));
}

void HeadlessUi::DrawPicture(WindowId w, PictureId picture, int x, int y) {
  WindowState* win = Find(w);
  if (!win || !win->keepsDrawings || pictures_.count(picture) == 0) return;   // a null picture draws nothing
  Draw(*win, {picture, x, y, {}, {}, {}});
}

void HeadlessUi::DrawText(WindowId w, int x, int y, std::string_view text) {
  WindowState* win = Find(w);
  if (!win || !win->keepsDrawings) return;
  // The quick way serves a text repainted on top of the newest one at equal length; everything
  // else goes through the search of the list.
  if (!RedrawNewest(*win, x, y, text)) DrawNewText(*win, x, y, text);
}

// Overwrites the newest drawing in place when old and new are both opaque texts of equal length at
// one place. A counter going from "0041" to "0042" copies four bytes and allocates nothing. False
// means that nothing was changed.
bool HeadlessUi::RedrawNewest(WindowState& win, int x, int y, std::string_view text) {
  // It hides the newest drawing alone, as an older text left at that place by an opaque text is
  // longer than both.
  const Looks& looks = win.looks;
  if (win.drawings.empty()) return false;
  Drawing& last = win.drawings.back();
  if (last.picture != 0 || last.x != x || last.y != y || !last.opaque || !looks.opaqueText ||
      last.text.size() != text.size())
    return false;
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!text.empty()) std::memcpy(last.text.data(), text.data(), text.size());
  last.textColour = looks.text;
  last.backColour = looks.back;
  // Compared first, so that the usual unchanged font is not copied.
  if (!(last.font == looks.font)) last.font = looks.font;
  return true;
}

// Kept out of the drawing of a counter, which is the most of them: its set-up costs more than
// that whole drawing.
[[gnu::noinline]] void HeadlessUi::DrawNewText(WindowState& win, int x, int y, std::string_view text) {
  const Looks& looks = win.looks;
  // As Draw: an opaque text hides the texts at its place that are no longer. A text redrawn where
  // it stands takes the room of the first one it hides.
  const auto hidden = [&](const Drawing& old) {
    return old.picture == 0 && old.x == x && old.y == y && looks.opaqueText && text.size() >= old.text.size();
  };
  auto& list = win.drawings;
  // A text that is not opaque hides nothing, so the search then finds no entry and the text is
  // appended.
  const auto first = std::find_if(list.begin(), list.end(), hidden);
  if (first == list.end()) {
    list.push_back({0, x, y, std::string(text), looks.text, looks.back, looks.font, looks.opaqueText});
    return;
  }
  // Moves the first hidden text to the end and keeps the others in order, since later entries lie
  // on top. With A, h1, B, h2, where h1 and h2 are hidden, the list becomes A, B, h2, h1.
  std::rotate(first, first + 1, list.end());
  // Removes the other hidden texts but spares the last entry, which is about to be rewritten: A,
  // B, h2, h1 becomes A, B, h1.
  list.erase(std::remove_if(first, list.end() - 1, hidden), list.end() - 1);
  Drawing& drawing = list.back();
  CopyInto(drawing.text, text);
  drawing.textColour = looks.text;
  drawing.backColour = looks.back;
  if (!(drawing.font == looks.font)) drawing.font = looks.font;
  drawing.opaque = looks.opaqueText;
}

void HeadlessUi::SetTextOpaque(WindowId w, bool opaque) {
  if (WindowState* win = Find(w)) win->looks.opaqueText = opaque;
}

void HeadlessUi::SetToolTip(WindowId w, int control, std::string_view tip) {
  if (ControlState* c = FindControl(w, control)) c->toolTip = tip;
}

// The file is not decoded: being a regular file that is not empty is enough. Only its path is
// kept, and loading the same file twice gives two ids. 0 means that there is no picture.
PictureId HeadlessUi::LoadPicture(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0) return 0;
  const PictureId id = nextPicture_++;
  pictures_[id] = file;
  return id;
}

std::filesystem::path HeadlessUi::PictureFile(PictureId picture) const {
  auto it = pictures_.find(picture);
  return it == pictures_.end() ? std::filesystem::path() : it->second;
}

void HeadlessUi::SetControlPicture(WindowId w, int control, PictureId picture) {
  if (ControlState* c = FindControl(w, control)) c->picture = picture;
}

void HeadlessUi::SetControlHoverPicture(WindowId w, int control, PictureId picture) {
  if (ControlState* c = FindControl(w, control)) c->hoverPicture = picture;
}

void HeadlessUi::SetWindowIcon(WindowId w, PictureId icon) {
  if (WindowState* win = Find(w)) win->icon = icon;
}

void HeadlessUi::BeginWindowDrag(WindowId w) {
  if (WindowState* win = Find(w)) ++win->dragRequests;
}

bool HeadlessUi::AddTrayIcon(WindowId w, PictureId icon, std::string_view tip) {
  WindowState* win = Find(w);
  if (!win || icon == 0) return false;
  win->trayShown = true;
  win->trayIcon = icon;
  win->trayTip = std::string(tip);
  return true;
}

// Only the flag is cleared; the last icon and tip can still be read from the window state.
void HeadlessUi::RemoveTrayIcon(WindowId w) {
  if (WindowState* win = Find(w)) win->trayShown = false;
}

bool HeadlessUi::HasTrayIcon(WindowId w) const {
  const WindowState* win = Window(w);
  return win && win->trayShown;
}

void HeadlessUi::SetMenuBar(WindowId w, const std::vector<Menu>& menus) {
  if (WindowState* win = Find(w)) win->menuBar = menus;
}

// Takes the next queued pick, or 0 for a menu left without a choice. The pick reaches the window's
// handler before this method returns.
void HeadlessUi::PopupMenu(WindowId w, const std::vector<MenuItem>& items) {
  int picked = 0;
  if (!menuPicks_.empty()) {
    picked = menuPicks_.front();
    menuPicks_.pop_front();
  }
  // Noted before the event is sent, because the handler may open another menu, which would
  // otherwise be listed ahead of this one.
  menus_.push_back({w, items, picked});
  if (picked != 0) SendEvent(Event{EventKind::Menu, w, picked});
}

// Answers with the next queued path, or an empty string when none is queued, and records the
// question together with that answer.
std::string HeadlessUi::FileRequester(WindowId w, std::string_view title, std::string_view filter,
                                      const std::filesystem::path& startFolder, bool save) {
  std::string answer;
  if (!requesterAnswers_.empty()) {
    answer = requesterAnswers_.front();
    requesterAnswers_.pop_front();
  }
  requesters_.push_back({w, std::string(title), std::string(filter), startFolder, save, answer});
  return answer;
}

int HeadlessUi::MessageBox(std::string_view text, std::string_view title, int buttons) {
  // The mask leaves just the button set, so an icon or default button flag added to kMbYesNo still
  // counts as a yes/no box.
  const int kind = buttons & kMbButtonsMask;
  // Used when no answer is queued: yes where the box offers it, otherwise OK. A queued answer is
  // given as it is, without a check against the buttons.
  int answer = kind == kMbYesNo || kind == kMbYesNoCancel ? kIdYes : kIdOk;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  boxes_.push_back({std::string(text), std::string(title), buttons, answer});
  return answer;
}

// Events for a closed window, or one without a handler, are dropped. The handler is copied because
// CloseWindow erases the state holding the original, which would destroy a function still running.
void HeadlessUi::SendEvent(const Event& e) {
  WindowState* win = Find(e.window);
  if (!win || !win->handler) return;
  EventHandler handler = win->handler;   // the handler may close its own window
  handler(e);
}

void HeadlessUi::StatusLineShown(std::string_view line) {
  // The callback hears of the line whether or not lines are kept.
  if (!keepStatusLines) {
    if (onStatusLine) onStatusLine(line);
    return;
  }
  // The older half goes at once when the list reaches twice the kept lines: one move per
  // kKeptStatusLines lines shown.
  // The lines let go keep their room for the lines to come.
  if (statusLines_.size() >= 2 * kKeptStatusLines) {
    const auto kept = statusLines_.end() - std::ptrdiff_t(kKeptStatusLines);
    std::rotate(statusLines_.begin(), kept, statusLines_.end());
    while (statusLines_.size() > kKeptStatusLines) {
      spareStatusLines_.push_back(std::move(statusLines_.back()));
      statusLines_.pop_back();
    }
  }
  if (spareStatusLines_.empty()) {
    statusLines_.emplace_back(line);
  } else {
    // A line let go earlier lends its string, whose contents are then replaced, so a long run
    // settles into using the same memory.
    statusLines_.push_back(std::move(spareStatusLines_.back()));
    spareStatusLines_.pop_back();
    CopyInto(statusLines_.back(), line);
  }
  if (onStatusLine) onStatusLine(line);
}

// The canvas is made at the first request and dropped by CloseWindow. Its size is compared with
// the client area at each request, so a window resized by MoveWindow gets a fitting canvas the
// next time it is asked for.
Canvas* HeadlessUi::WindowCanvas(WindowId w) {
  if (!WindowExists(w)) return nullptr;
  const Rect client = ClientRect(w);
  Canvas& canvas = canvases_[w];
  if (canvas.width() != client.width || canvas.height() != client.height) canvas.Resize(client.width, client.height);
  return &canvas;
}

// ---- virtual clock ----

namespace {
using namespace std::chrono;
constexpr std::int64_t kMsPerDay = 86'400'000;
}  // namespace

// A fixed start makes whatever depends on the time of day come out the same in each run.
VirtualClock::VirtualClock() { Set(2026, 1, 5, 10, 0, 0); }

// Counts whole days since the epoch and adds the time of day: 10:00:00 is (10 * 60 * 60) * 1000 =
// 36,000,000 ms. A day past the end of its month runs on into the next month. The LL factors make
// the sum 64 bits wide.
void VirtualClock::Set(int year, int month, int day, int hour, int minute, int second) {
  const sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                    std::chrono::day{unsigned(day)}};
  localMs_ = std::int64_t(d.time_since_epoch().count()) * kMsPerDay +
             ((hour * 60LL + minute) * 60LL + second) * 1000LL;
}

LocalTime VirtualClock::Now() const {
  std::int64_t days = localMs_ / kMsPerDay;
  std::int64_t rest = localMs_ % kMsPerDay;
  // Division rounds towards zero, so a time before the epoch leaves a negative rest. For -1 ms,
  // days is 0 and rest -1; the correction gives day -1 and 86,399,999 ms, the last millisecond of
  // the day before.
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  const sys_days d{std::chrono::days{days}};
  const year_month_day ymd{d};
  LocalTime t;
  t.year = int(ymd.year());
  t.month = int(unsigned(ymd.month()));
  t.day = int(unsigned(ymd.day()));
  // Counted from Sunday as 0, so Monday is 1.
  t.weekday = int(std::chrono::weekday{d}.c_encoding());
  t.millisecond = int(rest % 1000);
  rest /= 1000;
  t.second = int(rest % 60);
  rest /= 60;
  t.minute = int(rest % 60);
  t.hour = int(rest / 60);
  return t;
}

// ---- event loop ----

void HeadlessLoop::SetTimer(WindowId w, int id, int ms) { timers_.Set(w, id, ms, clock_.TickMs()); }

void HeadlessLoop::KillTimer(WindowId w, int id) { timers_.Kill(w, id); }

bool HeadlessLoop::TimerRunning(WindowId w, int id) const { return timers_.Running(w, id); }

std::optional<EventLoop::TimerLeft> HeadlessLoop::TimeLeft(WindowId w, int id) const {
  return timers_.Left(w, id, clock_.TickMs());
}

void HeadlessLoop::ResumeTimer(WindowId w, int id, int ms, int firstMs) {
  // A timer that was already due, with 0 ms left, fires 1 ms from now.
  timers_.Set(w, id, ms, clock_.TickMs(), firstMs < 1 ? 1 : firstMs);
}

void HeadlessLoop::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

// Runs the closures queued so far, in the order they were posted; true when there were some.
bool HeadlessLoop::RunPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(postedMutex_);
    if (posted_.empty()) return false;
    // Taken out under the lock and run without it: a closure may then call Post without locking
    // the mutex twice. What it posts waits for the next call, so closures that keep posting cannot
    // hold this one for ever.
    batch.swap(posted_);
  }
  for (auto& work : batch) work();
  return !batch.empty();
}

// Closures go first, so a timer they set or stop is already counted when the due ones fire. Work
// that a timer posts waits for the next pump.
void HeadlessLoop::PumpPending() {
  RunPosted();
  timers_.FireAllDue(ui_, clock_);
}

bool HeadlessLoop::HasPending() {
  {
    std::lock_guard lock(postedMutex_);
    if (!posted_.empty()) return true;
  }
  // With no timer running NextDue gives the largest value, so the comparison is false. A timer due
  // at this very tick counts as pending.
  return timers_.NextDue() <= clock_.TickMs();
}

// Does one step: a batch of posted closures, else one due timer, else a jump to the next timer.
// quit_ is read again after each, as the work just run may have called Quit.
bool HeadlessLoop::WaitEvent() {
  if (quit_) return false;
  if (RunPosted()) return !quit_;
  if (timers_.FireEarliestDue(ui_, clock_)) return !quit_;
  BeforeWait();
  // Read after BeforeWait, whose work may have set or stopped a timer.
  const std::int64_t next = timers_.NextDue();
  if (next == std::numeric_limits<std::int64_t>::max()) return false;   // nothing can ever happen
  // Time jumps instead of passing: at tick 1000 with a timer due at 1250, the clock gains 250 ms
  // and the timer fires at once.
  clock_.AddMs(next - clock_.TickMs());
  timers_.FireEarliestDue(ui_, clock_);
  return !quit_;
}

// Plays ms of virtual time, firing each timer with the clock at its due time. From tick 1000 with
// ms 100, a firing due at 1040 happens at 1040, one due at 1120 stays, and the clock ends at 1100.
// A firing due exactly at the end still happens.
void HeadlessLoop::Advance(std::int64_t ms) {
  const std::int64_t end = clock_.TickMs() + ms;
  for (;;) {
    // Done before the next due time is read, so closures posted by the last timer can set timers
    // that still fire within the span.
    RunPosted();
    const std::int64_t next = timers_.NextDue();
    if (next > end) break;
    // A timer overdue already fires without moving the clock, which must not go back.
    if (next > clock_.TickMs()) clock_.AddMs(next - clock_.TickMs());
    timers_.FireEarliestDue(ui_, clock_);
  }
  // A callback may itself have moved the clock past the end; then it is left where it is.
  if (end > clock_.TickMs()) clock_.AddMs(end - clock_.TickMs());
  RunPosted();
}

void RecordingDebugOutput::Write(std::string_view line) {
  lines.emplace_back(line);
  // A string_view need not end in a null character, so the length is passed to limit what is
  // printed.
  if (echoToStderr) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

}  // namespace platform

/*
 * Each timer has an absolute due time in a map; the firing methods compare it with the clock, move
 * it on and send the window a Timer event. Whatever changes a due time clears nextKnown_, so
 * NextDue searches the map again.
 */
#include "platform/headless/timer_table.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace platform {

void TimerTable::Set(WindowId w, int id, int ms, std::int64_t now, int firstMs) {
  if (ms < 1) ms = 1;
  timers_[{w, id}] = Timer{ms, now + (firstMs > 0 ? firstMs : ms)};
  nextKnown_ = false;
}

std::optional<EventLoop::TimerLeft> TimerTable::Left(WindowId w, int id, std::int64_t now) const {
  const auto it = timers_.find({w, id});
  if (it == timers_.end()) return std::nullopt;
  // An overdue timer has 0 left; the upper bound keeps the cast to int in range.
  const std::int64_t left = std::clamp<std::int64_t>(it->second.due - now, 0, std::numeric_limits<int>::max());
  return EventLoop::TimerLeft{it->second.ms, int(left)};
}

bool TimerTable::FireEarliestDue(Ui& ui, const Clock& clock) {
  const std::int64_t now = clock.TickMs();
  auto earliest = timers_.end();
  // On equal due times the strict < keeps the lower window, then the lower id.
  for (auto it = timers_.begin(); it != timers_.end(); ++it)
    if (it->second.due <= now && (earliest == timers_.end() || it->second.due < earliest->second.due)) earliest = it;
  if (earliest == timers_.end()) return false;
  const auto [window, id] = earliest->first;
  // Set before the handler runs, which may kill or reset the timer. Lateness is not caught up: 50
  // ms due at 100 but fired at 130 is next due at 180.
  earliest->second.due = now + earliest->second.ms;
  nextKnown_ = false;
  if (!ui.WindowExists(window)) {
    timers_.erase(earliest);
    return true;
  }
  ui.SendEvent(Event{EventKind::Timer, window, id});
  return true;
}

void TimerTable::FireAllDue(Ui& ui, const Clock& clock) {
  if (timers_.empty()) return;   // no clock to read while no timer runs (the main one is stopped for an input)
  // Keys are copied because a handler may erase timers, which would invalidate an iterator held
  // over the map.
  std::vector<std::pair<WindowId, int>> due;
  const std::int64_t now = clock.TickMs();
  for (const auto& [key, timer] : timers_)
    if (timer.due <= now) due.push_back(key);
  for (const auto& key : due) {
    // A handler fired before may have killed or reset this timer.
    auto it = timers_.find(key);
    if (it == timers_.end() || it->second.due > clock.TickMs()) continue;
    it->second.due = clock.TickMs() + it->second.ms;
    nextKnown_ = false;
    if (ui.WindowExists(key.first)) ui.SendEvent(Event{EventKind::Timer, key.first, key.second});
  }
}

std::int64_t TimerTable::EarliestDue() const {
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const auto& [key, timer] : timers_) next = std::min(next, timer.due);
  return next;
}

}  // namespace platform

// Window timers kept by window and id for the loops without a toolkit (virtual time for tests,
// real time for the terminal). Timers repeat like window timers: firing one sets its next due time.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/platform.h"

namespace platform {

class TimerTable {
 public:
  // A repeating timer of ms; its first firing after firstMs when that is given (above 0).
  void Set(WindowId w, int id, int ms, std::int64_t now, int firstMs = 0);
  std::optional<EventLoop::TimerLeft> Left(WindowId w, int id, std::int64_t now) const;
  void Kill(WindowId w, int id) {
    timers_.erase({w, id});
    nextKnown_ = false;
  }
  bool Running(WindowId w, int id) const { return timers_.count({w, id}) != 0; }

  // Fires the earliest timer due by now; false when none is due. A timer whose window is gone is
  // dropped instead of fired.
  bool FireEarliestDue(Ui& ui, const Clock& clock);
  // Fires every timer due by now at most once, as a toolkit delivers one pending timer message
  // per timer. The clock is read again before each, since a handler may take time.
  void FireAllDue(Ui& ui, const Clock& clock);
  // The earliest due time, or INT64_MAX when no timer runs. Asked for again and again while an
  // input is taken (is anything pending?): kept until a timer is set, killed or fired.
  std::int64_t NextDue() const {
    if (!nextKnown_) {
      next_ = EarliestDue();
      nextKnown_ = true;
    }
    return next_;
  }

 private:
  struct Timer {
    int ms = 0;
    std::int64_t due = 0;
  };
  std::int64_t EarliestDue() const;

  std::map<std::pair<WindowId, int>, Timer> timers_;
  mutable std::int64_t next_ = 0;
  mutable bool nextKnown_ = false;
};

}  // namespace platform

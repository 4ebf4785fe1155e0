// Window timers, the event loop and work posted from other threads.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/ui.h"

namespace platform {

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // A repeating timer of window w; setting an existing id restarts it with the new period.
  virtual void SetTimer(WindowId w, int id, int ms) = 0;
  virtual void KillTimer(WindowId w, int id) = 0;
  virtual bool TimerRunning(WindowId w, int id) const = 0;
  // A running timer's period and the time left until it fires next (0 when it is due).
  struct TimerLeft {
    int periodMs = 0;
    int leftMs = 0;
  };
  virtual std::optional<TimerLeft> TimeLeft(WindowId w, int id) const = 0;
  // SetTimer whose first firing comes after firstMs (at least 1) instead of ms: a timer carried
  // over to another window goes on with the time it had left.
  virtual void ResumeTimer(WindowId w, int id, int ms, int firstMs) = 0;
  // Dispatches one event, waiting for it; false when nothing can ever arrive or Quit was called.
  virtual bool WaitEvent() = 0;
  // Dispatches what is waiting now, then returns.
  virtual void PumpPending() = 0;
  // False only when PumpPending would surely dispatch nothing now (no posted work, no timer due),
  // so that a caller may skip getting ready for it. A loop that cannot tell answers true.
  virtual bool HasPending() { return true; }
  // Queues a closure from any thread; it runs on the GUI thread at the next pump or wait.
  virtual void Post(std::function<void()> work) = 0;
  virtual void Quit() = 0;

  // Work to do before the program waits for the user or the world outside (the store writes out
  // the cells it holds back): WaitEvent runs it before it may block, and so does a modal dialog.
  // Gives back the work set before, for the caller to put back when its own is done.
  std::function<void()> SetBeforeWait(std::function<void()> work) { return std::exchange(beforeWait_, std::move(work)); }

 protected:
  void BeforeWait() {
    if (beforeWait_) beforeWait_();
  }

 private:
  std::function<void()> beforeWait_;
};

}  // namespace platform

// An end asked for from outside: SIGTERM (the system shutting down, a "kill"), SIGINT and SIGHUP.
// The signal is only noted where it arrives; a watcher thread wakes the event loop, and the GUI
// thread asks Requested() after each event and ends the program in order.
#pragma once

#include <atomic>
#include <thread>

#include "platform/event_loop.h"

namespace platform {

class EndSignal {
 public:
  // Catches the signals from now on (one EndSignal at a time).
  explicit EndSignal(EventLoop& loop);
  // Gives the signals their default actions back and joins the watcher.
  ~EndSignal();
  EndSignal(const EndSignal&) = delete;
  EndSignal& operator=(const EndSignal&) = delete;

  bool Requested() const { return requested_; }

 private:
  void Watch();

  EventLoop& loop_;
  int pipe_[2] = {-1, -1};
  std::atomic<bool> requested_{false};
  std::thread watcher_;
};

}  // namespace platform

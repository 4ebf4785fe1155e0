// The terminal backend: the headless windows and controls with real time. Timers run on the
// machine's clock; work posted from other threads (the standard-input reader) wakes the loop.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/headless/headless_platform.h"
#include "platform/linux_devices.h"
#include "platform/headless/timer_table.h"
#include "platform/network_state.h"
#include "platform/system_clock.h"

namespace platform {

class RealTimeLoop final : public EventLoop {
 public:
  RealTimeLoop(HeadlessUi& ui, Clock& clock) : ui_(ui), clock_(clock) {}
  void SetTimer(WindowId w, int id, int ms) override;
  void KillTimer(WindowId w, int id) override;
  bool TimerRunning(WindowId w, int id) const override;
  std::optional<TimerLeft> TimeLeft(WindowId w, int id) const override;
  void ResumeTimer(WindowId w, int id, int ms, int firstMs) override;
  // Waits for the next due timer or posted work; false only after Quit.
  bool WaitEvent() override;
  void PumpPending() override;
  bool HasPending() override;
  void Post(std::function<void()> work) override;
  void Quit() override;

 private:
  bool RunPosted();

  HeadlessUi& ui_;
  Clock& clock_;
  TimerTable timers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> posted_;
  std::atomic<bool> anyPosted_{false};   // posted_ is not empty: HasPending looks without the lock
  bool quit_ = false;
};

class TerminalPlatform final : public Platform {
 public:
  // The status lines are written out as they are shown, never looked at again: none are kept.
  TerminalPlatform() : loop_(ui_, clock_), devices_(*this) { ui_.keepStatusLines = false; }
  Ui& ui() override { return ui_; }
  EventLoop& loop() override { return loop_; }
  Clock& clock() override { return clock_; }
  DebugOutput& debug() override { return debug_; }
  K8055Board& k8055() override { return devices_.board; }
  DmxInterface& dmx() override { return devices_.dmx; }
  AudioSink& audio() override { return devices_.audio; }
  MidiDevices& midi() override { return devices_.midi; }
  ProgramStarter& programs() override { return programs_; }
  bool HasDesktop() const override { return false; }
  // Connected when the machine has a default route (looked up at most every few seconds).
  bool InternetConnected() override;

  HeadlessUi& headlessUi() { return ui_; }

 private:
  HeadlessUi ui_;
  SystemClock clock_;
  RealTimeLoop loop_;
  StderrDebugOutput debug_;
  LinuxDevices devices_;
  SpawnProgramStarter programs_;
  DefaultRouteWatch routes_;
};

// Reads lines from a file descriptor on its own thread and hands each one (without its line end)
// to the loop as posted work; at the end of the input it posts onEnd. Stop ends the thread.
// At most maxLine bytes of a line are kept: the rest is read and dropped, and onLine is told how
// many bytes were dropped, so an endless line costs neither memory nor time.
class LineReader {
 public:
  using LineHandler = std::function<void(std::string line, std::size_t dropped)>;
  LineReader(int fd, EventLoop& loop, std::size_t maxLine, LineHandler onLine, std::function<void()> onEnd);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  void Stop();

 private:
  void Run();
  void Deliver(std::string& line, std::size_t& dropped);
  int fd_;
  EventLoop& loop_;
  std::size_t maxLine_;
  LineHandler onLine_;
  std::function<void()> onEnd_;
  int wakePipe_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace platform

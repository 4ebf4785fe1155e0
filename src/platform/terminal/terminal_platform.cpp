/*
 * Runs the event loop of the terminal backend in real time and feeds it lines read on a second
 * thread. The reader cuts its input into lines and posts each as a work item; Post queues it under
 * mutex_ and wakes the loop, which runs it on its own thread. WaitEvent handles posted work before
 * due timers and otherwise sleeps until the next timer, a post or Quit. Timers are not covered by
 * mutex_, so they belong to the loop's thread.
 */
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/cp1252.h"
#include "platform/network_state.h"

namespace platform {

// ---- loop ----

void RealTimeLoop::SetTimer(WindowId w, int id, int ms) { timers_.Set(w, id, ms, clock_.TickMs()); }

void RealTimeLoop::KillTimer(WindowId w, int id) { timers_.Kill(w, id); }

bool RealTimeLoop::TimerRunning(WindowId w, int id) const { return timers_.Running(w, id); }

std::optional<EventLoop::TimerLeft> RealTimeLoop::TimeLeft(WindowId w, int id) const {
  return timers_.Left(w, id, clock_.TickMs());
}

void RealTimeLoop::ResumeTimer(WindowId w, int id, int ms, int firstMs) {
  timers_.Set(w, id, ms, clock_.TickMs(), firstMs < 1 ? 1 : firstMs);
}

void RealTimeLoop::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
    // Set and cleared only with mutex_ held, so the flag agrees with posted_ whenever the lock is
    // free.
    anyPosted_.store(true, std::memory_order_release);
  }
  wake_.notify_one();
}

void RealTimeLoop::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
}

bool RealTimeLoop::RunPosted() {
  if (!anyPosted_.load(std::memory_order_acquire)) return false;   // an empty deque still allocates
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    if (posted_.empty()) return false;
    // The batch is taken out under the lock but run without it, so a work item may call Post
    // itself; what it posts waits for the next batch.
    batch.swap(posted_);
    anyPosted_.store(false, std::memory_order_relaxed);
  }
  for (auto& work : batch) work();
  return !batch.empty();
}

void RealTimeLoop::PumpPending() {
  RunPosted();
  timers_.FireAllDue(ui_, clock_);
}

// Asked at every step of long walks: the coarse clock (a timer found due a few ms late is fired
// by the next look) costs a fifth of the exact one.
bool RealTimeLoop::HasPending() {
  if (anyPosted_.load(std::memory_order_acquire)) return true;
  const std::int64_t next = timers_.NextDue();
  return next != std::numeric_limits<std::int64_t>::max() && next <= clock_.CoarseTickMs();
}

bool RealTimeLoop::WaitEvent() {
  for (;;) {
    {
      // Quit is looked at first, so work still queued at that point is not run by this call.
      std::lock_guard lock(mutex_);
      if (quit_) return false;
    }
    if (RunPosted()) return true;
    if (timers_.FireEarliestDue(ui_, clock_)) return true;
    BeforeWait();
    const std::int64_t next = timers_.NextDue();
    std::unique_lock lock(mutex_);
    // Work may have been posted since RunPosted, and its notification came before anyone waited.
    // Looking again under the lock keeps the loop from sleeping through it.
    if (!posted_.empty() || quit_) continue;
    // The maximum value means that no timer is set, so only a post or Quit needs to end the wait.
    // A spurious wake-up merely goes round the loop again.
    if (next == std::numeric_limits<std::int64_t>::max())
      wake_.wait(lock);
    else
      wake_.wait_for(lock, std::chrono::milliseconds(std::max<std::int64_t>(0, next - clock_.TickMs())));
  }
}

// ---- platform ----

bool TerminalPlatform::InternetConnected() { return routes_.Connected(clock_.TickMs()); }

// ---- line reader ----

LineReader::LineReader(int fd, EventLoop& loop, std::size_t maxLine, LineHandler onLine, std::function<void()> onEnd)
    : fd_(fd), loop_(loop), maxLine_(maxLine), onLine_(std::move(onLine)), onEnd_(std::move(onEnd)) {
  if (::pipe2(wakePipe_, O_CLOEXEC) != 0) wakePipe_[0] = wakePipe_[1] = -1;
  // Started last, since Run uses the pipe and the other members at once.
  thread_ = std::thread([this] { Run(); });
}

LineReader::~LineReader() {
  // The thread must have ended before the pipe it polls is closed.
  Stop();
  for (int& fd : wakePipe_)
    if (fd >= 0) ::close(fd);
}

void LineReader::Stop() {
  // After the join the thread is no longer joinable, so a second Stop, such as the destructor's,
  // does nothing.
  if (!thread_.joinable()) return;
  if (wakePipe_[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(wakePipe_[1], &byte, 1);
  }
  thread_.join();
}

void LineReader::Deliver(std::string& line, std::size_t& dropped) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The work item owns the line and a copy of the handler, so it does not refer back to this
  // reader when it runs later.
  loop_.Post([cb = onLine_, line = std::move(line), dropped] { cb(line, dropped); });
  line.clear();
  dropped = 0;
}

void LineReader::Run() {
  std::string line;
  std::size_t dropped = 0;
  bool partial = false;   // bytes of a line not yet ended were read
  char buffer[65536];
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    const int n = ::poll(fds, wakePipe_[0] >= 0 ? 2 : 1, -1);
    if (n < 0) continue;
    // Stopping discards an unfinished line and posts no onEnd.
    if (fds[1].revents != 0 && wakePipe_[0] >= 0) return;   // stopped
    if (fds[0].revents == 0) continue;
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;   // the end of the input, or an input that cannot be read
    // Only the new bytes are searched for line ends; a line is cut at maxLine bytes.
    const char* at = buffer;
    const char* const end = buffer + got;
    while (at < end) {
      const char* newline = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
      const std::size_t length = std::size_t((newline ? newline : end) - at);
      // With maxLine_ 10 and 8 bytes already held, room is 2: of 5 new bytes 2 are kept and
      // dropped grows by 3.
      const std::size_t room = maxLine_ > line.size() ? maxLine_ - line.size() : 0;
      line.append(at, std::min(length, room));
      dropped += length - std::min(length, room);
      partial = true;
      if (!newline) break;
      Deliver(line, dropped);
      partial = false;
      at = newline + 1;
    }
  }
  // A last line without a line end still counts and goes out before onEnd; input that ends right
  // after a newline adds no empty line.
  if (partial) Deliver(line, dropped);
  loop_.Post(onEnd_);
}

}  // namespace platform

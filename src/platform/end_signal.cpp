/*
 * Turns a termination signal into a flag and a wake-up of the event loop. The handler writes one
 * byte to a pipe; Watch reads it on its own thread, sets requested_ and posts an empty closure.
 * The destructor sends a different byte through the same pipe and joins Watch before closing both
 * ends.
 */
#include "platform/end_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr char kEndByte = 'e', kStopByte = 's';

// A signal handler can reach nothing but a global: the write end of the watcher's pipe.
std::atomic<int> signalPipe{-1};

extern "C" void OnEndSignal(int) {
  // The write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const int fd = signalPipe.load();
  if (fd >= 0) {
    const char byte = kEndByte;
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

EndSignal::EndSignal(EventLoop& loop) : loop_(loop) {
  if (::pipe2(pipe_, O_CLOEXEC) != 0) return;
  // Set before the handlers are installed, so a signal arriving at once finds the pipe.
  signalPipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
  watcher_ = std::thread([this] { Watch(); });
}

EndSignal::~EndSignal() {
  if (pipe_[0] < 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
  signalPipe = -1;
  const char byte = kStopByte;
  while (::write(pipe_[1], &byte, 1) < 0 && errno == EINTR) {}
  if (watcher_.joinable()) watcher_.join();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void EndSignal::Watch() {
  for (;;) {
    char byte = 0;
    const auto n = ::read(pipe_[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == kStopByte) return;
    requested_ = true;
    loop_.Post([] {});   // wakes the GUI thread, which then sees the request
  }
}

}  // namespace platform

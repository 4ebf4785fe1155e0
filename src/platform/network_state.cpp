#include "platform/network_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace platform {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool TableHasDefaultRoute(std::string_view table) {
  // Each line after the header: the interface, then the destination, separated by blanks.
  std::size_t at = table.find('\n');
  while (at != std::string_view::npos && at < table.size()) {
    const std::size_t end = std::min(table.find('\n', at + 1), table.size());
    std::string_view line = table.substr(at + 1, end - at - 1);
    at = end;
    std::size_t k = 0;
    const auto field = [&] {
      while (k < line.size() && Blank(line[k])) ++k;
      const std::size_t from = k;
      while (k < line.size() && !Blank(line[k])) ++k;
      return line.substr(from, k - from);
    };
    field();   // the interface
    if (field() == "00000000") return true;
  }
  return false;
}

bool HasDefaultRoute() {
  // /proc/net/route lists a default route (destination 00000000) when the machine is connected.
  // It is read with plain reads: the state is asked for every few seconds.
  const int fd = ::open("/proc/net/route", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string table;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    table.append(buffer, std::size_t(n));
  }
  ::close(fd);
  return TableHasDefaultRoute(table);
}

bool DefaultRouteWatch::Connected(std::int64_t nowMs) {
  if (!read_ || nowMs - readAt_ >= kRefreshMs || nowMs < readAt_) {
    connected_ = HasDefaultRoute();
    readAt_ = nowMs;
    read_ = true;
  }
  return connected_;
}

}  // namespace platform

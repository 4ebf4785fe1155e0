// Whether the machine has a network connection: a default route in the kernel's routing table.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

bool HasDefaultRoute();
// Whether a routing table in the form of /proc/net/route (a header line, then one route a line:
// interface, destination, ...) holds a default route (destination 00000000).
bool TableHasDefaultRoute(std::string_view table);

// The connection state as the status lights ask for it on every input: the routing table is read
// at most once per refresh period, the answer in between is the last one read.
class DefaultRouteWatch {
 public:
  static constexpr std::int64_t kRefreshMs = 5000;
  // nowMs: a clock's tick count (milliseconds, never going back).
  bool Connected(std::int64_t nowMs);

 private:
  bool connected_ = false;
  bool read_ = false;
  std::int64_t readAt_ = 0;
};

}  // namespace platform

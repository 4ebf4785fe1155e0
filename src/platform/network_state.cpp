#include "platform/network_state.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

bool HasDefaultRoute() {
  // /proc/net/route lists a default route (destination 00000000) when the machine is connected.
  std::ifstream routes("/proc/net/route");
  std::string line;
  std::getline(routes, line);   // header
  while (std::getline(routes, line)) {
    std::istringstream fields(line);
    std::string iface, destination;
    fields >> iface >> destination;
    if (destination == "00000000") return true;
  }
  return false;
}

}  // namespace platform

namespace platform {

bool DefaultRouteWatch::Connected(std::int64_t nowMs) {
  if (!read_ || nowMs - readAt_ >= kRefreshMs || nowMs < readAt_) {
    connected_ = HasDefaultRoute();
    readAt_ = nowMs;
    read_ = true;
  }
  return connected_;
}

}  // namespace platform

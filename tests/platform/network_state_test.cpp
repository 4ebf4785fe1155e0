#include "platform/network_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(DefaultRoute, FoundOnlyInTheDestinationColumnOfARouteLine) {
  struct Case {
    std::string routes;   // the lines after the header
    bool found;
  };
  const Case cases[] = {
      {"", false},
      {"eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", true},
      // A network route, with the default one after it and no line end at the end of the table.
      {"eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
       "wlan0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0",
       true},
      // 00000000 as the gateway or the mask of a network route is no default route.
      {"eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00000000\t0\t0\t0\n", false},
      // Blanks of any kind between the fields, a CR LF line end.
      {"  lo   00000000 00000000\r\n", true},
      // A line with the interface alone, and a longer destination that starts with zeros.
      {"eth0\neth1\t000000001\t0\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::TableHasDefaultRoute(kHeader + c.routes), c.found) << c.routes;
  }
  // The header is never a route, whatever it holds.
  EXPECT_FALSE(platform::TableHasDefaultRoute("x 00000000\n"));
  EXPECT_FALSE(platform::TableHasDefaultRoute("x 00000000"));
}

}  // namespace

// The rule every window the Ai places follows: it stands wholly inside the screen's work area,
// moved as little as possible, never resized.
#include "platform/window_place.h"

#include <gtest/gtest.h>

namespace {

using platform::KeepInside;
using platform::Rect;

TEST(KeepInside, MovesAWindowIntoTheWorkAreaAsLittleAsPossible) {
  // A 1280 x 1024 screen with a 32-pixel panel at the bottom.
  const Rect area{0, 0, 1280, 992};
  const struct {
    const char* what;
    Rect asked, placed;
  } cases[] = {
      {"inside: as asked", {100, 50, 630, 600}, {100, 50, 630, 600}},
      {"touching every edge", {0, 0, 1280, 992}, {0, 0, 1280, 992}},
      {"over the right edge: left of it", {900, 100, 795, 480}, {485, 100, 795, 480}},
      {"over the bottom edge: above it", {100, 700, 630, 600}, {100, 392, 630, 600}},
      {"over the bottom right corner", {1000, 900, 300, 200}, {980, 792, 300, 200}},
      {"left of the screen", {-40, 10, 300, 200}, {0, 10, 300, 200}},
      {"above the screen", {10, -25, 300, 200}, {10, 0, 300, 200}},
      {"far away on no screen", {2500, 3000, 300, 200}, {980, 792, 300, 200}},
      {"wider than the area: its left edge on the area's", {200, 10, 1500, 200}, {0, 10, 1500, 200}},
      {"taller than the area: its title bar on the screen", {10, 300, 300, 1200}, {10, 0, 300, 1200}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepInside(c.asked, area), c.placed) << c.what;
}

TEST(KeepInside, FollowsAWorkAreaThatDoesNotStartAtTheCorner) {
  // A panel on the left and one at the top; a second screen to the right of the first.
  EXPECT_EQ(KeepInside({0, 0, 300, 200}, {48, 24, 1232, 1000}), (Rect{48, 24, 300, 200}));
  EXPECT_EQ(KeepInside({3000, 500, 300, 200}, {1280, 0, 1920, 1080}), (Rect{2900, 500, 300, 200}));
  EXPECT_EQ(KeepInside({1000, 500, 300, 200}, {1280, 0, 1920, 1080}), (Rect{1280, 500, 300, 200}));
}

TEST(KeepInside, WithoutAKnownScreenTheWindowStandsAsAsked) {
  EXPECT_EQ(KeepInside({5000, -300, 300, 200}, {0, 0, 0, 0}), (Rect{5000, -300, 300, 200}));
}

}  // namespace

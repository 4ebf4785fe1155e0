// The terminal's loop runs on the machine's clock: pending work and due timers are seen and fired.
#include "platform/terminal/terminal_platform.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform;

// The coarse tick is the exact one as the scheduler last saw it: never ahead of it, never far
// behind, never going back.
TEST(SystemClock, TheCoarseTickTrailsTheExactOneByLittle) {
  SystemClock clock;
  std::int64_t lastCoarse = 0;
  for (int i = 0; i < 50; ++i) {
    const std::int64_t coarse = clock.CoarseTickMs();
    const std::int64_t exact = clock.TickMs();
    EXPECT_LE(coarse, exact);
    EXPECT_LT(exact - coarse, 100) << "a scheduler tick is a few milliseconds";
    EXPECT_GE(coarse, lastCoarse);
    lastCoarse = coarse;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(clock.CoarseTickMs(), 0) << "50 ms went by since the clock was made";
}

TEST(RealTimeLoop, PostedWorkAndDueTimersArePendingUntilRun) {
  HeadlessUi ui;
  SystemClock clock;
  RealTimeLoop loop(ui, clock);
  int timers = 0;
  const WindowId w = ui.OpenWindow({"Ai"}, [&](const Event& e) { timers += e.kind == EventKind::Timer; });
  EXPECT_FALSE(loop.HasPending()) << "nothing posted, no timer";

  int posted = 0;
  loop.Post([&] { ++posted; });
  EXPECT_TRUE(loop.HasPending());
  loop.PumpPending();
  EXPECT_EQ(posted, 1);
  EXPECT_FALSE(loop.HasPending());

  loop.SetTimer(w, 1, 60'000);
  EXPECT_FALSE(loop.HasPending()) << "a timer due in a minute";
  loop.KillTimer(w, 1);
  loop.SetTimer(w, 2, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));   // well past a scheduler tick
  EXPECT_TRUE(loop.HasPending()) << "a timer due for 39 ms";
  loop.PumpPending();
  EXPECT_EQ(timers, 1);
  loop.KillTimer(w, 2);
  EXPECT_FALSE(loop.HasPending());
}

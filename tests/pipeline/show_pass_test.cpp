/*
 * Runs ShowPass once for each starting count in a fresh TestAi and checks its single drawing.
 */
#include "pipeline/show_pass.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_ai.h"

TEST(ShowPass, DrawsTheCountedPassAsANumberText) {
  struct Case {
    int before;
    std::string drawn;
  };
  // The number keeps a column for its sign: 0 counts up to 1 with two spaces before it, -3 to -2
  // with one.
  const Case cases[] = {{0, " Pass:  1"}, {99, " Pass:  100"}, {-3, " Pass: -2"}, {2147483646, " Pass:  2147483647"}};
  for (const Case& c : cases) {
    TestAi t;
    auto& ui = t.platform().ui();
    const platform::WindowId w = ui.OpenWindow({"Ai", {0, 0, 630, 300}}, nullptr);
    t.ai().shell.AiWin = w;
    t.ai().pipeline.PassCount = c.before;
    pipeline::ShowPass(t.ai());
    const auto& drawn = t.platform().headlessUi().Window(w)->drawings;
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, c.drawn);
    EXPECT_EQ(t.ai().shell.EventCount[57], c.before + 1);
  }
}

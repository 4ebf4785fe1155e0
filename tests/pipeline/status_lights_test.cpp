#include <gtest/gtest.h>

#include "pipeline/status_lights.h"
#include "support/test_ai.h"

using shell::Led;
using shell::LedLook;

TEST(StatusLights, LargeWindowTimerTextBlinksOneTickLate) {
  TestAi t;
  auto& sh = t.ai().shell;
  sh.TimerBlinkText = "START -";
  sh.TimerStateText = "Timer *";
  std::vector<std::string> drawn;
  for (int k = 0; k < 4; ++k) {
    pipeline::TimerStatusLeds(t.ai());
    drawn.push_back(sh.DrawnTimerText);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"START - ", "Timer   ", "Timer * ", "Timer   "}));
  EXPECT_EQ(sh.LedX, 5);
  sh.RQWeights[9] = 1;   // "Analog inputs"
  pipeline::TimerStatusLeds(t.ai());
  EXPECT_EQ(sh.LedX, 27);
}

TEST(StatusLights, SmallDisplayTimerAndDownloadLightsBlinkTogether) {
  TestAi t;
  auto& sh = t.ai().shell;
  sh.CheckBox6 = 1;
  sh.TimerBlinkText = "START -";
  t.ai().keywords.DownloadState = 1;
  std::vector<std::pair<LedLook, LedLook>> seen;
  for (int k = 0; k < 4; ++k) {
    pipeline::TimerStatusLeds(t.ai());
    seen.emplace_back(Led(sh, 230), Led(sh, 140));
  }
  const auto on = std::pair{LedLook::Lit, LedLook::Lit};
  const auto off = std::pair{LedLook::Dark, LedLook::Dark};
  EXPECT_EQ(seen, (std::vector<std::pair<LedLook, LedLook>>{on, off, on, off}));
  EXPECT_EQ(sh.DrawnTimerText, "") << "the small display has no timer text";
}

TEST(StatusLights, InternetLightShowsTheConnectionAndTheSwitch) {
  TestAi t;
  auto& sh = t.ai().shell;
  sh.CheckBox6 = 1;
  sh.TimerBlinkText = "START -";
  t.platform().SetInternetConnected(true);
  t.ai().keywords.InternetOn = 0;
  for (int k = 0; k < 2; ++k) {
    pipeline::TimerStatusLeds(t.ai());
    EXPECT_EQ(Led(sh, 90), LedLook::RedBorderLit) << "phase " << k;
  }
  t.ai().keywords.InternetOn = 1;
  pipeline::TimerStatusLeds(t.ai());   // on phase
  EXPECT_EQ(Led(sh, 90), LedLook::Lit);
  t.platform().SetInternetConnected(false);
  pipeline::TimerStatusLeds(t.ai());   // off phase: dark without a connection
  EXPECT_EQ(Led(sh, 90), LedLook::Dark);
  Led(sh, 90) = LedLook::Lit;
  pipeline::TimerStatusLeds(t.ai());   // on phase without a connection: left as it was
  EXPECT_EQ(Led(sh, 90), LedLook::Lit);

  pipeline::ClearLeds(t.ai());
  for (const auto led : sh.Leds) EXPECT_EQ(led, LedLook::Dark);
}

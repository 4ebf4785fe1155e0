/*
 * Steps TimerStatusLeds one call at a time and checks what it leaves in the shell registers, the
 * lights and the window's drawings. Within a run of calls an on phase and an off phase alternate,
 * so the number and order of calls in a test decide which look is expected. CheckBox6 selects the
 * small display, which has lights instead of the timer text. Tests that open the main window can
 * also compare drawings, colours and pixels.
 */
#include <gtest/gtest.h>

#include "pipeline/status_lights.h"
#include "platform/canvas.h"
#include "shell/main_window.h"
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
  // The first call still draws the old TimerBlinkText; TimerStateText shows from the second call
  // on, where the off phase blanks its mark. The seven-character texts are drawn with a space
  // after them.
  EXPECT_EQ(drawn, (std::vector<std::string>{"START - ", "Timer   ", "Timer * ", "Timer   "}));
  EXPECT_EQ(sh.LedX, 5);
  sh.RQWeights[9] = 1;   // "Analog inputs"
  pipeline::TimerStatusLeds(t.ai());
  EXPECT_EQ(sh.LedX, 27);
}

// With the analog inputs and the DirectX window both on, five blanks clear the window's top left
// corner before the timer text is written further right.
TEST(StatusLights, AnalogInputsWithTheDirectXWindowBlankTheCorner) {
  TestAi t;
  auto& sh = t.ai().shell;
  shell::OpenMainWindow(t.ai());
  sh.TimerBlinkText = "Timer *";
  sh.RQWeights[9] = 1;   // "Analog inputs"
  // Looks through the window's recorded drawings for the blanks. The check with the analog inputs
  // alone has to run before weight 5 is set, or it could not show that both are needed.
  const auto corner = [&] {
    for (const auto& d : t.platform().headlessUi().Window(sh.AiWin)->drawings)
      if (d.x == 0 && d.y == 0 && d.text == "     ") return true;
    return false;
  };
  pipeline::TimerStatusLeds(t.ai());
  EXPECT_FALSE(corner());
  sh.RQWeights[5] = 1;   // "Direct X window"
  pipeline::TimerStatusLeds(t.ai());
  EXPECT_TRUE(corner());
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
  // Two calls cover both phases: with a connection but InternetOn 0 the light does not blink. They
  // also bring the phase back round, so the next call is an on phase.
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
  // Lit by hand because the light is dark by now: a call that painted it dark would otherwise look
  // the same as one that left it alone.
  Led(sh, 90) = LedLook::Lit;
  pipeline::TimerStatusLeds(t.ai());   // on phase without a connection: left as it was
  EXPECT_EQ(Led(sh, 90), LedLook::Lit);

  pipeline::ClearLeds(t.ai());
  for (const auto led : sh.Leds) EXPECT_EQ(led, LedLook::Dark);
}


// What the lights and the timer text look like on the window, not only in their registers.
TEST(StatusLights, TimerTextTakesTheMoodColourAndTheLightsArePainted) {
  TestAi t;
  auto& sh = t.ai().shell;
  sh.TimerBlinkText = "Timer *";
  sh.StartImage = {0, 200, 0};
  shell::OpenMainWindow(t.ai());
  sh.MoodColour = 0x0080FF;   // red 255, green 128, blue 0
  pipeline::TimerStatusLeds(t.ai());
  const platform::WindowState* win = t.platform().headlessUi().Window(sh.AiWin);
  ASSERT_NE(win, nullptr);
  ASSERT_GE(win->drawings.size(), 2u);
  bool timerDrawn = false, passDrawn = false;
  // Drawings are matched by their text, not by their place in the list, and the flags make the
  // test fail if either text was not drawn.
  for (const auto& d : win->drawings) {
    if (d.text == "Timer * ") {
      timerDrawn = true;
      EXPECT_EQ(d.textColour, (platform::Colour{255, 128, 0})) << "the timer text takes the mood's colour";
    }
    if (d.text.rfind(" Pass:", 0) == 0) {
      passDrawn = true;
      EXPECT_EQ(d.textColour, (platform::Colour{0, 200, 0})) << "the pass text takes the window's colour";
    }
  }
  EXPECT_TRUE(timerDrawn);
  EXPECT_TRUE(passDrawn);
  EXPECT_EQ(win->looks.text, (platform::Colour{0, 200, 0})) << "the window's own colour comes back";

  t.ai().shell.CloseToTray = 0;
  sh.CheckBox6 = 1;
  shell::OpenMainWindow(t.ai());
  sh.TimerBlinkText = "Timer *";
  pipeline::TimerStatusLeds(t.ai());   // on phase: the timer light at x 230 is lit
  // The canvas is looked up through sh.AiWin after the second opening, not through the earlier win
  // pointer.
  const platform::Canvas* canvas = t.platform().headlessUi().WindowCanvas(sh.AiWin);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->Pixel(233, 5), (platform::Rgb{0, 255, 0}));
  EXPECT_EQ(canvas->Pixel(230, 2), (platform::Rgb{0, 0, 0})) << "its border";
  EXPECT_EQ(canvas->Pixel(113, 5), (platform::Rgb{41, 57, 41})) << "the message light is dark";
  pipeline::TimerStatusLeds(t.ai());   // off phase
  EXPECT_EQ(canvas->Pixel(233, 5), (platform::Rgb{41, 57, 41}));
}

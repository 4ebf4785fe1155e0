// A store with a user window built from cells, on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/engine_fixture.h"
#include "platform/headless/headless_platform.h"
#include "vision/user_window.h"

class UserWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ai().shell.DebugMode = 1;
    ai().shell.AiName = "Test";
    ai().shell.Switches[5] = 1;   // "User window": shown after the build
    brain::BrainCell window;
    window.Translation1 = 10;
    window.Translation2 = 20;
    window.Translation3 = 640;
    window.Translation4 = 480;
    window.Translation11 = "Cells";
    t.PutCell(vision::kUserWindowCell, window);
  }

  platform::HeadlessUi& ui() { return t.platform().headlessUi(); }
  platform::WindowId Win() { return ai().vision.UserWin; }
  const platform::ControlState* Control(int id) { return ui().Control(Win(), id); }

  // A control cell at (x, y), w x h, with its tag program.
  static brain::BrainCell ControlCell(std::string_view tags, int x = 10, int y = 10, int w = 100, int h = 30) {
    brain::BrainCell c;
    c.WeightsMiscVar04 = tags;
    c.Translation1 = x;
    c.Translation2 = y;
    c.Translation3 = w;
    c.Translation4 = h;
    return c;
  }

  void Build() { vision::CreateUserWindow(ai()); }

  void Send(platform::EventKind kind, int control, int code, int x = 0, int y = 0) {
    platform::Event e{kind, Win(), control, code, x, y};
    ui().SendEvent(e);
  }
  void SendText(int control, int code, std::string text) {
    platform::Event e{platform::EventKind::Control, Win(), control, code};
    e.text = std::move(text);
    ui().SendEvent(e);
  }

  // What the user window's status bar shows.
  std::string StatusBar() { return ui().GetText(Win(), vision::kUserStatusBar); }
};

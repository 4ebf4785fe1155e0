// Modal things on the headless backend: pop-up menus and file requesters answer from a script.
#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"

using namespace platform;

// A scripted pick serves one pop-up. The first call sends a Menu event with 310; the second finds
// no script, sends none, and is still recorded with picked 0.
TEST(HeadlessModal, PopupMenuPicksTheScriptedEntryOrNothing) {
  HeadlessUi ui;
  std::vector<int> menus;
  const WindowId w = ui.OpenWindow({"Main"}, [&](const Event& e) {
    if (e.kind == EventKind::Menu) menus.push_back(e.control);
  });
  const std::vector<MenuItem> items = {{303, "One"}, {0, ""}, {310, "Exit"}};
  ui.ScriptMenuPick(310);
  ui.PopupMenu(w, items);
  ui.PopupMenu(w, items);
  EXPECT_EQ(menus, std::vector<int>{310});
  ASSERT_EQ(ui.Menus().size(), 2u);
  EXPECT_EQ(ui.Menus()[0].items, items);
  EXPECT_EQ(ui.Menus()[1].picked, 0);
}

// The scripted answer is used up by the first request as well; the second comes back as an empty
// string, which is how a cancelled requester reads. Both requests are recorded, with their start
// folder and save flag.
TEST(HeadlessModal, FileRequesterReturnsTheScriptedPathOrIsCancelled) {
  HeadlessUi ui;
  ui.ScriptRequesterAnswer("/home/u/x.nnt");
  EXPECT_EQ(ui.FileRequester(0, "Save Training Data", "NNE Training File (*.nnt)|*.nnt", "weights", true),
            "/home/u/x.nnt");
  EXPECT_EQ(ui.FileRequester(0, "Find File", "Any file (*.*)|*.*||", "/", false), "");
  ASSERT_EQ(ui.Requesters().size(), 2u);
  EXPECT_EQ(ui.Requesters()[0].startFolder, "weights");
  EXPECT_FALSE(ui.Requesters()[1].save);
}

TEST(HeadlessModal, MenuBarIsKeptWithTheWindow) {
  HeadlessUi ui;
  const WindowId w = ui.OpenWindow({"Main"}, nullptr);
  const std::vector<Menu> bar = {{"Window", {{1, "Close"}}}};
  ui.SetMenuBar(w, bar);
  EXPECT_EQ(ui.Window(w)->menuBar, bar);
}

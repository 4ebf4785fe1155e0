// The Ai's own help page: written into every start folder, named by cell 807, opened by "open help"
// (typed, or the settings dialog's Help) with the desktop's opener, also with the Firewall on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "brain/reserved_cells.h"
#include "core/help_page.h"
#include "core/put_in_input.h"
#include "shell/running_ai.h"
#include "shell/settings_dialog.h"

using platform::EventKind;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class HelpPageTest : public ::testing::Test {
 protected:
  void SetUp() override { StartAi(t); }
  Ai& ai() { return t.ai(); }
  std::filesystem::path page() { return t.home() / "help/AiHelp.html"; }
  void TypeAndEnter(const std::string& text) {
    t.platform().ui().SetText(ai().shell.AiWin, 2, text);
    t.platform().ui().SendEvent({EventKind::Control, ai().shell.AiWin, 2, platform::kNotifyEnter});
    t.Advance(15000);
  }
  // The documents opened so far.
  std::vector<std::filesystem::path> Opened() {
    std::vector<std::filesystem::path> out;
    for (const auto& r : t.platform().recordedPrograms().requests)
      if (r.open) out.push_back(r.path);
    return out;
  }
  bool Shown(const std::string& line) {
    for (const auto& l : t.StatusLines())
      if (l == line) return true;
    return false;
  }
  TestAi t;
};

}  // namespace

TEST_F(HelpPageTest, AFreshStartFolderHasThePageAndCell807NamesIt) {
  ASSERT_TRUE(std::filesystem::exists(page()));
  EXPECT_EQ(ReadAll(page()), std::string(core::kHelpPageText));
  EXPECT_NE(ReadAll(page()).find("Linking two Ais"), std::string::npos);
  const brain::BrainCell help = t.Cell(brain::kHelpCell);
  EXPECT_EQ(help.Translation9.str(), page().string());
  EXPECT_EQ(help.Translation6.str(), "help");
  EXPECT_EQ(help.Translation12.str(), "the help file is in the help folder called AiHelp.html");
}

TEST_F(HelpPageTest, APageAlreadyThereIsKeptAndAMissingOneWrittenAgain) {
  { std::ofstream(page(), std::ios::trunc) << "my own notes"; }
  EXPECT_TRUE(core::InstallHelpPage(ai()));
  EXPECT_EQ(ReadAll(page()), "my own notes");
  std::filesystem::remove(page());
  TypeAndEnter("open help");
  EXPECT_EQ(ReadAll(page()), std::string(core::kHelpPageText)) << "opening writes a missing page first";
}

TEST_F(HelpPageTest, OpenHelpOpensThePageAlsoWithTheFirewallOn) {
  for (const int firewall : {0, 1}) {
    SCOPED_TRACE(firewall);
    t.platform().recordedPrograms().requests.clear();
    ai().shell.Firewall = firewall;
    TypeAndEnter(firewall ? "Open Help " : "open help");
    EXPECT_EQ(Opened(), std::vector<std::filesystem::path>{page()});
    EXPECT_TRUE(Shown("HELP:       opening the help page " + page().string()));
  }
}

TEST_F(HelpPageTest, TheSettingsHelpButtonOpensThePageAtOnce) {
  shell::ShowSettingsDialog(ai());
  // As quick as the typed words and Enter: no tick of the main timer passes.
  t.platform().ui().SendEvent({EventKind::Control, ai().shell.SettingsDialog, 402, platform::kNotifyClick});
  EXPECT_EQ(Opened(), std::vector<std::filesystem::path>{page()});
}

TEST_F(HelpPageTest, OnlyTheAisOwnPageIsOpenedPastTheFirewall) {
  // Cell 807 pointed at another document: "open help" is an input like any other, and the
  // Firewall keeps the cells from opening documents.
  brain::BrainCell help = t.Cell(brain::kHelpCell);
  help.Translation9 = (t.home() / "text/other.html").string();
  t.PutCell(brain::kHelpCell, help);
  ai().shell.Firewall = 1;
  TypeAndEnter("open help");
  EXPECT_TRUE(Opened().empty());

  // Text from outside (a peer, a file fed in) opens nothing.
  help.Translation9 = page().string();
  t.PutCell(brain::kHelpCell, help);
  PutInInputFromOutside(ai(), "open help");
  t.Advance(15000);
  PutInInput(ai(), "open help");   // queued by the Ai itself, not the user
  t.Advance(15000);
  EXPECT_TRUE(Opened().empty());
  bool taken = false;
  for (const auto& line : t.StatusLines()) taken = taken || line == "IN:          open help";
  EXPECT_TRUE(taken) << "the queued inputs were taken";
}

// The folder list, the file index and the one-folder list, run through their keyword commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "file_tools_fixture.h"
#include "keywords/file_index.h"
#include "keywords/folder_list.h"

namespace {

class FolderIndexTest : public FileToolsTest {};

// The walk goes level by level: docs/b is listed before docs/a/c, although c lies inside a. The
// root is the first line of the list but not one of the folders counted, so four lines go with "3
// folders found".
TEST_F(FolderIndexTest, FolderListIsBreadthFirstAndCountsTheFoldersFound) {
  Write("docs/a/c/deep.txt");
  Write("docs/b/note.txt");
  Write("docs/top.txt");
  const std::string root = HomeText() + "docs/*.*";
  Run("folderindex", {.f9 = root});
  EXPECT_EQ(Lines(Home() / "data/DirNames.txt"),
            (std::vector<std::string>{root, HomeText() + "docs/a/*.*", HomeText() + "docs/b/*.*",
                                      HomeText() + "docs/a/c/*.*"}));
  EXPECT_EQ(LastStatus(), "DIR: NO: 3 folders found, result in: ...data/DirNames.txt ");
  // Lines hands back the lines without their ends, so the raw bytes are read here to check that
  // the root is followed by CR LF.
  EXPECT_EQ(Read(Home() / "data/DirNames.txt").substr(0, root.size() + 2), root + "\r\n");
}

// Each run must build its list from its own root alone. Anything kept from the run before, either
// lines in the file or a remembered last folder, would change the second or third result.
TEST_F(FolderIndexTest, EveryWalkStartsAfresh) {
  Folder("docs/a");
  Folder("other/x");
  Run("folderindex", {.f9 = HomeText() + "docs/*.*"});
  // The last folder of the walk before is the root of this one: it is still walked in full.
  Folder("docs/a/inner");
  Run("folderindex", {.f9 = HomeText() + "docs/a/*.*"});
  EXPECT_EQ(Lines(Home() / "data/DirNames.txt"),
            (std::vector<std::string>{HomeText() + "docs/a/*.*", HomeText() + "docs/a/inner/*.*"}));
  // The same root twice in a row gives the same two lines: the list is replaced, not added to, and
  // a root equal to the one before is not skipped.
  Run("folderindex", {.f9 = HomeText() + "docs/a/*.*"});
  EXPECT_EQ(Lines(Home() / "data/DirNames.txt").size(), 2u);
}

// A root with no folders below it still writes its own line, so one line goes with a count of 0.
// The file one.txt is not listed, as this command lists folders only.
TEST_F(FolderIndexTest, ARootWithoutFoldersAndAnEmptyRoot) {
  Write("flat/one.txt");
  Run("folderindex", {.f9 = HomeText() + "flat/*.*"});
  EXPECT_EQ(Lines(Home() / "data/DirNames.txt").size(), 1u);
  EXPECT_EQ(LastStatus(), "DIR: NO: 0 folders found, result in: ...data/DirNames.txt ");

  t.ClearStatusLines();
  // The run above left a list behind. It has to go first, or the check below could not tell an old
  // file from one written by the run with field 9 empty.
  std::filesystem::remove(Home() / "data/DirNames.txt");
  Run("folderindex");
  EXPECT_FALSE(std::filesystem::exists(Home() / "data/DirNames.txt"));
  // With no root the command stops before it makes a list, and its message is read from the log
  // fields, not from the status line as above.
  EXPECT_EQ(ai().shell.LogFields[3], "No folder set in field 9 Error...FindDIRNames...");
}

// The command is run with no fields at all. It fills in folder, result file and extension list
// itself and stores them in its own cell, which is why the cell is read back by the number Run
// returned.
TEST_F(FolderIndexTest, FileIndexWritesItsDefaultsIntoTheCellAndIndexesTheTextFolder) {
  Write("text/notes.txt");
  Write("text/sub/B.TXT");
  Write("text/c.Txt");
  Write("text/notes.doc");
  Write("text/readme");
  const int n = Run("fileindex");
  const brain::BrainCell cell = t.Cell(n);
  EXPECT_EQ(cell.Translation9.str(), HomeText() + "text/*.*");
  EXPECT_EQ(cell.Translation10.str(), HomeText() + "data/indexfiles.txt");
  EXPECT_EQ(cell.Translation11.str(), " TXT txt ");
  // Files of the folder itself come before those of its subfolder. Three files stay out: c.Txt
  // because neither TXT nor txt matches its mixed case, notes.doc because of its extension, and
  // readme because its last three characters are "dme".
  EXPECT_EQ(Lines(Home() / "data/indexfiles.txt"),
            (std::vector<std::string>{HomeText() + "text/notes.txt", HomeText() + "text/sub/B.TXT"}));
  EXPECT_EQ(LastStatus(), "DIR: NO: 2 files found, result in: " + HomeText() + "data/indexfiles.txt");
}

// All three .html names end in "tml" and so pass the extension list, yet NewBrainData.txt.html is
// left out of the index and out of the count, which stays at 2.
TEST_F(FolderIndexTest, ExtensionsAndTheFilesNotWritten) {
  Write("web/page.html");
  Write("web/page.htm");
  Write("web/a.b.html");
  Write("web/NewBrainData.txt.html");
  // The list is of the names' last three characters: " tml " takes the .html pages, not page.htm.
  Run("fileindex", {.f9 = "web/*.*", .f10 = "data/web.txt", .f11 = " tml "});
  // Relative names are taken below the start folder; only paths written are counted.
  EXPECT_EQ(Lines(Home() / "data/web.txt"),
            (std::vector<std::string>{HomeText() + "web/a.b.html", HomeText() + "web/page.html"}));
  EXPECT_EQ(LastStatus(), "DIR: NO: 2 files found, result in: " + HomeText() + "data/web.txt");
}

// The process is moved to another folder for the length of the run. If the command resolved its
// names against the current folder, it would miss text/a.txt and put its result below the other
// folder.
TEST_F(FolderIndexTest, RelativeNamesDoNotDependOnTheCurrentFolder) {
  Write("text/a.txt");
  TempFolder elsewhere;
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  Run("fileindex", {.f9 = "text/*.*", .f10 = "data/rel.txt", .f11 = " txt "});
  // The current folder belongs to the whole process, so it is put back before the checks; later
  // tests would otherwise start from the temporary folder.
  std::filesystem::current_path(before);
  EXPECT_EQ(Lines(Home() / "data/rel.txt"), (std::vector<std::string>{HomeText() + "text/a.txt"}));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "data"));
}

// Appending does not look for paths already in the file: one line becomes two equal ones. The
// plain command then starts the file again, which brings it back to one line.
TEST_F(FolderIndexTest, AppendListsEveryFileTwice) {
  Write("text/a.txt");
  const KeywordFields f{.f9 = "text/*.*", .f10 = "data/twice.txt", .f11 = " txt "};
  Run("fileindex", f);
  Run("fileindexappend", f);
  EXPECT_EQ(Lines(Home() / "data/twice.txt").size(), 2u);
  Run("fileindex", f);
  EXPECT_EQ(Lines(Home() / "data/twice.txt").size(), 1u);
}

TEST_F(FolderIndexTest, ANewStoreComesWithAnIndexOfTheTextFolder) {
  // The fixture's start-up wrote the default cells into a store whose text folder was empty.
  EXPECT_TRUE(std::filesystem::exists(Home() / "data/indexfiles.txt"));
  // The default cell is a fileindex command whose field 9 already holds the full path, so the
  // command has run and written its default folder back, as in the test with empty fields above.
  const brain::BrainCell cell = t.Cell(2003);
  EXPECT_EQ(cell.Translation5.str(), "fileindex");
  EXPECT_EQ(cell.Translation9.str(), HomeText() + "text/*.*");
}

// This test does without the fixture, because the fixture has already written the default cells by
// the time a test body begins. Here the files are put in place first, then the store is opened and
// the system and default cells are set, so the index made at start-up has something to find.
TEST(NewStoreIndexTest, StartUpIndexesTheTextFolder) {
  TestAi fresh;
  const std::string home = fresh.home().string() + "/";
  std::filesystem::create_directories(fresh.home() / "text/sub");
  std::ofstream(fresh.home() / "text/a.txt") << "a";
  std::ofstream(fresh.home() / "text/sub/b.TXT") << "b";
  std::ofstream(fresh.home() / "text/c.doc") << "c";
  fresh.OpenStore();
  brain::SetSystemCells(fresh.ai());
  brain::SetDefaultCells(fresh.ai(), "startup");
  // The result of ReadLines is compared as it is, without the empty list that Lines puts in for a
  // failed read. The file c.doc is not expected, as the default list names only TXT and txt.
  EXPECT_EQ(ai_text::ReadLines(fresh.home() / "data/indexfiles.txt"),
            (std::vector<std::string>{home + "text/a.txt", home + "text/sub/b.TXT"}));
}

// Unlike the two index commands this one stays in the folder given: the subfolder appears as an
// entry of its own and is not entered. Without field 11 every entry is listed; with "jpg" only
// a.jpg is left, and the second result replaces the first in the same file.
TEST_F(FolderIndexTest, FolderSearchListsOneFolder) {
  Write("pics/a.jpg");
  Write("pics/b.txt");
  Folder("pics/sub");
  Run("foldersearch", {.f9 = HomeText() + "pics/*.*"});
  EXPECT_EQ(Lines(Home() / "data/searchtemp.txt"),
            (std::vector<std::string>{HomeText() + "pics/a.jpg", HomeText() + "pics/b.txt", HomeText() + "pics/sub"}));
  Run("foldersearch", {.f9 = HomeText() + "pics/*.*", .f11 = "jpg"});
  EXPECT_EQ(Lines(Home() / "data/searchtemp.txt"), (std::vector<std::string>{HomeText() + "pics/a.jpg"}));
}

TEST(FolderPatternTest, PatternsMatchAsTheirWildcardsSay) {
  TempFolder f;
  for (const char* name : {"a.jpg", "b.JPG", "c.txt", "noext"}) std::ofstream(f.path() / name) << "x";
  // Collects the names in the order ListPattern returns them, so the comparisons below check the
  // order as well as the choice.
  const auto names = [&](const std::string& pattern) {
    std::vector<std::string> out;
    for (const auto& e : keywords::ListPattern(f.path().string() + "/" + pattern)) out.push_back(e.name);
    return out;
  };
  // "*.*" takes names without a dot too, while "*.jpg" leaves out b.JPG because letter case
  // counts. A missing folder gives an empty list, not an error.
  EXPECT_EQ(names("*.*"), (std::vector<std::string>{"a.jpg", "b.JPG", "c.txt", "noext"}));
  EXPECT_EQ(names("*.jpg"), (std::vector<std::string>{"a.jpg"}));
  EXPECT_TRUE(keywords::ListPattern(f.path().string() + "/missing/*.*").empty());
  // The last three characters of the name must stand in the list, letter case counting.
  struct Case { const char *name, *list; bool listed; };
  // The test is a plain search for the last three characters within the list text, so a list entry
  // need not be a whole extension: a.jpeg gives "peg", which is found inside " jpeg ". A name
  // shorter than three characters is searched for whole, so "xt" is found inside " txt ".
  const Case cases[] = {
      {"a.txt", " TXT txt ", true},     {"B.TXT", " TXT txt ", true},   {"c.Txt", " TXT txt ", false},
      {"page.htm", " htm ", true},      {"page.html", " htm ", false},  // "tml" is not in " htm "
      {"page.html", " tml ", true},     {"page.htm", " html ", true},   // "htm" is in " html "
      {"a.jpeg", " peg ", true},        {"a.jpeg", " jpeg ", true},     {"a.jpg", " peg ", false},
      {"a.md", ".md", true},            {"txt", " txt ", true},         // no dot needed
      {"xt", " txt ", true},            {"notes.doc", " TXT txt ", false}, {"readme", " TXT txt ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(keywords::ExtensionListed(c.name, c.list), c.listed) << c.name << " in '" << c.list << "'";
  // Extensions of three and four letters pass; one of six letters, or none at all, does not.
  EXPECT_TRUE(keywords::IndexablePath("/x/a.txt"));
  EXPECT_TRUE(keywords::IndexablePath("/x/a.jpeg"));
  EXPECT_FALSE(keywords::IndexablePath("/x/a.backup"));
  EXPECT_FALSE(keywords::IndexablePath("/x/readme"));
}

}  // namespace

// With the Firewall on the walk asks for every folder it enters: a folder link leading outside
// is not walked, and no outside name reaches the lists. The start folder itself may be indexed.
class FolderIndexFirewallTest : public FolderIndexTest {
 protected:
  // The base set-up must run first, since Home() is needed to name the outside folder. That folder
  // stands beside the start folder and its name begins with the start folder's full name, so a
  // bare comparison of leading text would take it for an inside path.
  void SetUp() override {
    FolderIndexTest::SetUp();
    outside = Home().parent_path() / (Home().filename().string() + "-away");
    std::filesystem::create_directories(outside / "hidden");
    std::ofstream(outside / "hidden" / "secret.txt") << "s";
    std::ofstream(outside / "plans.txt") << "p";
    Write("text/mine.txt");
    std::filesystem::create_directory_symlink(outside, Home() / "text/escape");
    // Switched on last, after the tree and the link are in place.
    ai().shell.Firewall = 1;
  }
  // The outside folder is not below the start folder, so it is removed here. The error code keeps
  // a failed removal from throwing.
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(outside, ec);
    FolderIndexTest::TearDown();
  }
  std::filesystem::path outside;
};

TEST_F(FolderIndexFirewallTest, AFolderLinkLeadingOutsideIsNotWalked) {
  // The list ".txt" works without spaces around it: the last three characters of mine.txt, "txt",
  // are found in it.
  Run("fileindex", {.f9 = "text/*.*", .f10 = "data/indexfiles.txt", .f11 = ".txt"});
  const std::string dirs = Read(Home() / "data/DirNames.txt"), index = Read(Home() / "data/indexfiles.txt");
  EXPECT_EQ(dirs.find("escape"), std::string::npos) << dirs;
  EXPECT_EQ(index.find("plans.txt"), std::string::npos) << index;
  EXPECT_EQ(index.find("secret.txt"), std::string::npos) << index;
  EXPECT_NE(index.find("mine.txt"), std::string::npos) << index;
  EXPECT_TRUE(Shown("Error..file outside the start folder refused: " + HomeText() + "text/escape call from: FindDIRNames"));

  // The counter-check: the same command now reaches secret.txt through the link, which shows that
  // the Firewall kept it out above and not a walk that ignores links.
  ai().shell.Firewall = 0;   // without the Firewall the link is walked as before
  Run("fileindex", {.f9 = "text/*.*", .f10 = "data/indexfiles.txt", .f11 = ".txt"});
  EXPECT_NE(Read(Home() / "data/indexfiles.txt").find("secret.txt"), std::string::npos);
}

// The pattern "*.*" has no folder part and so means the start folder itself. The walk must accept
// that folder and go down into text, yet still leave out what lies behind the link.
TEST_F(FolderIndexFirewallTest, TheStartFolderItselfIsIndexed) {
  Write("top.txt");
  t.ClearStatusLines();
  Run("fileindex", {.f9 = "*.*", .f10 = "data/indexfiles.txt", .f11 = ".txt"});
  const std::string index = Read(Home() / "data/indexfiles.txt");
  EXPECT_NE(index.find(HomeText() + "top.txt"), std::string::npos) << index;
  EXPECT_NE(index.find("mine.txt"), std::string::npos) << index;
  EXPECT_EQ(index.find("secret.txt"), std::string::npos) << index;
  // Only a refusal of the bare pattern counts as a failure here; the refusal of the link is still
  // allowed.
  for (const std::string& line : t.StatusLines()) EXPECT_EQ(line.find("refused: *.*"), std::string::npos) << line;
}

// A start folder copied elsewhere: the default keyword cells name the copy's own files after its
// first start, so "fileindex" in the copy never writes into the folder it was copied from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "keywords/keywords.h"
#include "shell/settings_file.h"
#include "support/test_ai.h"

namespace {

namespace fs = std::filesystem;

// Takes a fixture through a whole program start. The store is opened first because the steps after
// it work on its cells. Run on a folder that already holds a store, it is the copy's first start.
void StartUp(TestAi& t) {
  t.OpenStore();
  shell::LoadSettings(t.ai());
  brain::SetSystemCells(t.ai());
  brain::SetDefaultCells(t.ai(), "startup");
}

// Reads in binary so that \r\n is compared as written; a file that can't be opened reads as an
// empty text.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void RunKeywordCell(TestAi& t, int n) {
  brain::ReadCell(t.ai(), n);
  keywords::LoadKeywordRegisters(t.ai(), n, true);
  keywords::Keywords(t.ai());
}

TEST(CopiedStartFolderTest, DefaultKeywordCellsNameTheCopysOwnFiles) {
  TestAi original;
  StartUp(original);
  // The folder is copied on disk, so cells still held in memory have to reach the file first.
  original.ai().brain.BrainFile.Flush();
  const std::string from = original.home().string() + "/";

  TestAi copy;
  fs::copy(original.home(), copy.home(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Written only after the copying, so this text exists in the original alone and any write into
  // the old folder would show.
  std::ofstream(original.home() / "data/indexfiles.txt", std::ios::binary) << "the original's index\r\n";
  fs::create_directories(copy.home() / "text");
  std::ofstream(copy.home() / "text/notes.txt", std::ios::binary) << "x\r\n";
  StartUp(copy);
  const std::string to = copy.home().string() + "/";

  EXPECT_EQ(copy.Cell(brain::kFileIndexCell).Translation9.str(), to + "text/*.*");
  EXPECT_EQ(copy.Cell(brain::kFileIndexCell).Translation10.str(), to + "data/indexfiles.txt");
  EXPECT_EQ(copy.Cell(brain::kUpdateBrainCell).Translation9.str(), to + "data/BrainData.txt");

  // The one file in the copy's text folder is the whole listing expected, and it must land in the
  // copy.
  RunKeywordCell(copy, brain::kFileIndexCell);
  EXPECT_EQ(Read(original.home() / "data/indexfiles.txt"), "the original's index\r\n");
  EXPECT_EQ(Read(copy.home() / "data/indexfiles.txt"), to + "text/notes.txt\r\n");
  EXPECT_EQ(original.Cell(brain::kFileIndexCell).Translation10.str(), from + "data/indexfiles.txt");
}

TEST(CopiedStartFolderTest, NamesOutsideTheOldStartFolderAndOtherCellsStayAsTheyAre) {
  TestAi original;
  StartUp(original);
  brain::BrainCell index = original.Cell(brain::kFileIndexCell);
  index.Translation9 = "/srv/shared/docs/*.*";
  original.PutCell(brain::kFileIndexCell, index);
  // The header's first link holds the number of the last cell, so it is set to the new cell's
  // number.
  const int own = brain::kUpdateBrainCell + 1;
  brain::BrainCell header = original.Cell(1);
  header.NodeToCell[0] = own;
  original.PutCell(1, header);
  brain::BrainCell mine;
  mine.Translation5 = "fileread";
  mine.Translation9 = original.home().string() + "/text/mine.txt";
  original.PutCell(own, mine);
  original.ai().brain.BrainFile.Flush();

  TestAi copy;
  fs::copy(original.home(), copy.home(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  StartUp(copy);
  EXPECT_EQ(copy.Cell(brain::kFileIndexCell).Translation9.str(), "/srv/shared/docs/*.*");
  // This path does start with the old folder, yet it stays: the cell is the user's, not a default
  // one.
  EXPECT_EQ(copy.Cell(own).Translation9.str(), original.home().string() + "/text/mine.txt");
}

}  // namespace

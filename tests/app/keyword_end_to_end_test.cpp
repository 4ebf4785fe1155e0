// A keyword cell answering through the real program on the terminal.
#include <gtest/gtest.h>

#include <fstream>

#include "app/program_run.h"
#include "brain/brain_cell.h"
#include "support/test_ai.h"

namespace {

using program_run::AppendCell;
using program_run::ProgramRun;
using program_run::RunAi;

TEST(KeywordEndToEnd, ATypedKeywordWordAnswersWithTheVersion) {
  TempFolder folder;
  ASSERT_EQ(RunAi(folder.path(), "").status, 0) << "a first run makes the store";
  brain::BrainCell version;
  version.Translation6 = "version";
  version.Translation4 = 9;
  version.Translation5 = "ShowVersion";
  // Added between the two runs, while no program has the store open; the second run uses the same
  // folder and so finds the cell.
  AppendCell(folder.path() / "ai/data/BrainDatabase.dat", version);

  const ProgramRun run = RunAi(folder.path(), "version\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The log gives the cell's ShowVersion in lower case.
  EXPECT_NE(run.err.find("keyword: showversion, output: VaZ021o"), std::string::npos) << run.err;
  // The newline put in front lets the very first output line match, but never text inside a line.
  EXPECT_NE(("\n" + run.out).find("\nVaZ021o"), std::string::npos) << run.out;
}

}  // namespace

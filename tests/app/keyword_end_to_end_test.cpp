// A keyword cell answering through the real program on the terminal.
#include <gtest/gtest.h>

#include <fstream>

#include "app/program_run.h"
#include "brain/brain_cell.h"
#include "support/test_ai.h"

namespace {

using program_run::ProgramRun;
using program_run::RunAi;

// Adds a cell after the last one of the store file and moves the header's last cell number on.
int AppendCell(const std::filesystem::path& store, const brain::BrainCell& cell) {
  std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
  brain::CellBytes bytes{};
  f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  brain::BrainCell header;
  brain::DecodeCell(bytes, header);
  const int n = header.NodeToCell[0] + 1;
  header.NodeToCell[0] = n;
  brain::EncodeCell(header, bytes);
  f.seekp(0);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  brain::EncodeCell(cell, bytes);
  f.seekp(std::streamoff(n - 1) * std::streamoff(brain::kCellSize));
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return n;
}

TEST(KeywordEndToEnd, ATypedKeywordWordAnswersWithTheVersion) {
  TempFolder folder;
  ASSERT_EQ(RunAi(folder.path(), "").status, 0) << "a first run makes the store";
  brain::BrainCell version;
  version.Translation6 = "version";
  version.Translation4 = 9;
  version.Translation5 = "ShowVersion";
  AppendCell(folder.path() / "ai/data/BrainDatabase.dat", version);

  const ProgramRun run = RunAi(folder.path(), "version\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("keyword: showversion, output: VaZ021o"), std::string::npos) << run.err;
  EXPECT_NE(("\n" + run.out).find("\nVaZ021o"), std::string::npos) << run.out;
}

}  // namespace

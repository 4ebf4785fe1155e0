// The real program with a big file at a name it reads whole or line by line, as a person could
// leave one: a sparse file of many gigabytes (one endless line of zero bytes) or hundreds of
// megabytes of empty lines. Under a 4 GiB address-space cap the program never aborts and answers
// the next input at once: a file over its kind's bound is refused with a status line naming it,
// a file just under the bound is read through in a moment.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/capped_run.h"
#include "app/program_run.h"
#include "app/start_folder_copy.h"
#include "brain/brain_cell.h"
#include "core/input_file.h"
#include "support/test_ai.h"

namespace {

namespace fs = std::filesystem;
using ai_text::BoundOf;
using ai_text::FileKind;
using program_run::AppendCell;
using program_run::ProgramRun;
using program_run::RunAi;
using program_run::RunOptions;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

enum class Fill { kSparse, kEmptyLines };

void MakeFile(const fs::path& path, Fill fill, std::uintmax_t bytes) {
  fs::create_directories(path.parent_path());
  if (fill == Fill::kEmptyLines) {
    program_run::MakeEmptyLines(path, bytes);
  } else {
    program_run::MakeSparse(path, bytes);
  }
}

struct BigCase {
  const char* id;
  const char* file;        // under the start folder
  const char* command;     // the word typed: a keyword cell of that command is added unless it is a default
  Fill fill;
  std::uintmax_t bytes;
  bool refused;            // over the bound: a status line names the file
  const char* f9;          // the file the keyword cell names, or ""
};

using program_run::kGiB;
const std::uintmax_t kBlocks = BoundOf(FileKind::kCellBlocks).mostBytes;
const std::uintmax_t kCsv = BoundOf(FileKind::kCellCsv).mostBytes;
const std::uintmax_t kList = BoundOf(FileKind::kFileList).mostBytes;
const std::uintmax_t kSearched = BoundOf(FileKind::kSearchedText).mostBytes;

const BigCase kCases[] = {
    {"BlocksEmptyLines300MB", "data/BrainData.txt", "updatebrain", Fill::kEmptyLines, 300000000, true, ""},
    {"BlocksEmptyLinesUnderBound", "data/BrainData.txt", "updatebrain", Fill::kEmptyLines, kBlocks, false, ""},
    {"BlocksSparse1_9GiB", "data/BrainData.txt", "updatebrain", Fill::kSparse, kGiB * 19 / 10, true, ""},
    {"BlocksSparseUnderBound", "data/BrainData.txt", "updatebrain", Fill::kSparse, kBlocks - 1, false, ""},
    {"CsvSparse64GiB", "TFToCSV.csv", "importfromcsv", Fill::kSparse, 64 * kGiB, true, ""},
    {"CsvEmptyLines300MB", "TFToCSV.csv", "importfromcsv", Fill::kEmptyLines, 300000000, true, ""},
    {"CsvSparseUnderBound", "TFToCSV.csv", "importfromcsv", Fill::kSparse, kCsv - 1, false, ""},
    {"IndexSparse64GiB", "data/indexfiles.txt", "fileindexsearch", Fill::kSparse, 64 * kGiB, true, ""},
    {"IndexSparseUnderBound", "data/indexfiles.txt", "fileindexsearch", Fill::kSparse, kList - 1, false, ""},
    {"IndexEmptyLinesUnderBound", "data/indexfiles.txt", "fileindexsearch", Fill::kEmptyLines, kList, false, ""},
    // A text file a cell names, read a line at a time.
    {"TextSparse64GiB", "text/big.txt", "filereadline", Fill::kSparse, 64 * kGiB, true, "text/big.txt"},
    {"TextSparseUnderBound", "text/big.txt", "filereadline", Fill::kSparse, kSearched - 1, false, "text/big.txt"},
    {"TextEmptyLinesUnderBound", "text/big.txt", "filereadline", Fill::kEmptyLines, kSearched, false,
     "text/big.txt"},
};

class BigInputFileTest : public ::testing::TestWithParam<BigCase> {};

TEST_P(BigInputFileTest, TheProgramNeitherAbortsNorStallsAndAnswersTheNextInput) {
  const BigCase& c = GetParam();
  TempFolder folder;
  const fs::path home = folder.path() / "ai";
  fs::create_directories(home);
  program_run::CopyFolder(program_run::TemplateStartFolder() / "ai", home);
  if (std::string(c.command) != "updatebrain") program_run::AppendKeywordCell(home, c.command, c.command, c.f9);
  MakeFile(home / c.file, c.fill, c.bytes);

  // A guard against a stall, far beyond a run that refuses or reads through the file at once.
  const RunOptions options = program_run::CappedRun(15);
  const ProgramRun run = RunAi(folder.path(), std::string(c.command) + "\ndog is a noun\nwhat is dog\n", options);
  fs::remove(home / c.file);
  EXPECT_EQ(run.status, 0) << "aborted or stalled (-1: killed by the guard)\n" << run.err.substr(0, 4000);
  // Every input is answered. A CSV that was read replaces the cells from 2000 up (its one line of
  // zero bytes makes the store end at cell 2000), so the taught word is not known after it.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out.substr(0, 4000);
  const bool storeReplaced = std::string(c.command) == "importfromcsv" && !c.refused;
  if (!storeReplaced) {
    EXPECT_TRUE(Has(run.out, "Dog is a noun.")) << run.out.substr(0, 4000);
  }
  const std::string refusal = "too large to read, refused: ";
  EXPECT_EQ(Has(run.out + run.err, refusal), c.refused) << run.out.substr(0, 4000);
  if (c.refused) {
    const std::string file = c.file;
    EXPECT_TRUE(Has(run.out + run.err, file.substr(file.find('/') + 1))) << "the status line names the file";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BigInputFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BigCase>& info) { return std::string(info.param.id); });

}  // namespace

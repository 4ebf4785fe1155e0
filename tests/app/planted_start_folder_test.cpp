// The real program in a start folder where something else lies at one of the names it opens: a
// FIFO, a folder, a link to a file outside, a huge sparse file. At every such name the program
// starts, answers, learns a word and ends (a FIFO never holds it up, a huge file is never read
// whole), writes nothing outside and keeps what it learned. A copied start folder works on its
// own files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "app/start_folder_copy.h"
#include "support/test_ai.h"

using program_run::CopyFolder;
using program_run::ProgramRun;
using program_run::ReadAll;
using program_run::RunAi;
using program_run::RunOptions;

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

enum class Planted { kFifo, kFolder, kLink, kHuge };

const char* PlantedName(Planted p) {
  switch (p) {
    case Planted::kFifo: return "fifo";
    case Planted::kFolder: return "folder";
    case Planted::kLink: return "link";
    case Planted::kHuge: return "huge";
  }
  return "";
}

// Puts the thing at path, in place of whatever was there.
void Plant(Planted what, const fs::path& path, const fs::path& victim) {
  std::error_code ec;
  fs::remove_all(path, ec);
  fs::create_directories(path.parent_path());
  switch (what) {
    case Planted::kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Planted::kFolder: fs::create_directory(path); break;
    case Planted::kLink: fs::create_symlink(victim, path); break;
    case Planted::kHuge:
      std::ofstream(path).close();
      fs::resize_file(path, std::uintmax_t(64) << 30);   // 64 GiB, sparse: no block of it is written
      break;
  }
}

// The names the program opens in its start folder on a start, an answer, a taught word and its
// end (as a trace of its file calls lists them), beside the store's own files that a start or an
// end may make. "<log>" is the daily log of today.
const char* const kNames[] = {
    "data/BrainDatabase.bak",
    "data/BrainDatabase.bak.info",
    "data/BrainDatabase.bak.info.new",
    "data/BrainDatabase.bak.marks",
    "data/BrainDatabase.bak.new",
    "data/BrainDatabase.index",
    "data/BrainDatabase.index.new",
    "data/BrainDatabase.index.log",
    "data/BrainDatabase.index.log.new",
    "data/BrainDatabase.lock",
    "data/AiSettings.dat",
    "data/SBCommit.dat",
    "data/SBCommit.new",
    "data/SBBrainDatabase.dat",
    "data/NewBrainData.txt",
    "data/BrainData.txt",
    "data/indexfiles.txt",
    "data/DirNames.txt",
    "data/train.txt",
    "data/field5keywords.txt",
    "data/field11keywords.txt",
    "data/SBSwopFile.dat",
    "data/BrowserInfo2.dat",
    "data/BrainDatabase_COPY.dat",
    "image/img04.jpg",
    "weights/atmfiic.txt",
    "weights/defalt.nnt",
    "weights/2005.nnt",
    "weights/2006.nnt",
    "weights/6PMatrix.txt",
    "NNECCFile.txt",
    "help/AiHelp.html",
    "help/AiHelp.html~",
    "<log>",
};

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d-%m-%Y", &local);
  return text;
}

// A copy of the template start folder with the thing planted at name, a file outside for a link
// to point at, and the program run in it to learn a word and answer about it.
struct PlantedRun {
  PlantedRun(Planted what, const std::string& name) {
    fs::create_directories(home);
    CopyFolder(program_run::TemplateStartFolder() / "ai", home);
    fs::create_directories(outside);
    std::ofstream(outside / "victim.txt", std::ios::binary) << "the victim's bytes";
    Plant(what, home / name, outside / "victim.txt");
    RunOptions options;
    options.timeoutSeconds = 60;   // a guard against a hang, far beyond a normal run
    run = RunAi(folder.path(), "dog is a noun\nwhat is dog\n", options);
  }
  TempFolder folder;
  fs::path home = folder.path() / "ai";
  fs::path outside = folder.path() / "outside";
  ProgramRun run;
};

class PlantedStartFolderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PlantedStartFolderTest, TheProgramStartsAnswersLearnsAndEndsWritingNothingOutside) {
  const std::string name = std::string(GetParam()) == "<log>" ? "logs/" + Today() + ".txt" : GetParam();
  for (const Planted what : {Planted::kFifo, Planted::kFolder, Planted::kLink, Planted::kHuge}) {
    SCOPED_TRACE(name + " " + PlantedName(what));
    PlantedRun r(what, name);
    const fs::path& home = r.home;
    const fs::path& outside = r.outside;
    const ProgramRun& run = r.run;
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 4000);
    EXPECT_TRUE(Has(run.out, "Dog is a noun.")) << run.out;
    EXPECT_EQ(ReadAll(outside / "victim.txt"), "the victim's bytes");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"victim.txt"});
    // What it learned is in its store.
    EXPECT_TRUE(Has(ReadAll(home / "data/BrainDatabase.dat"), "dog")) << "the taught word was lost";
  }
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedStartFolderTest, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string id;
                           for (const char c : std::string(info.param)) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return id;
                         });

// The store itself: a FIFO, a folder or a link in its place is no store. The program says so and
// ends; it neither waits nor writes through the link.
TEST(PlantedStartFolder, SomethingElseInPlaceOfTheStoreEndsTheProgramWithoutWritingOutside) {
  for (const Planted what : {Planted::kFifo, Planted::kFolder, Planted::kLink}) {
    SCOPED_TRACE(PlantedName(what));
    PlantedRun r(what, "data/BrainDatabase.dat");
    const fs::path& outside = r.outside;
    const ProgramRun& run = r.run;
    EXPECT_NE(run.status, -1) << "killed by the guard: the program hung";
    EXPECT_EQ(ReadAll(outside / "victim.txt"), "the victim's bytes");
  }
}

// A start folder the program made, copied: "fileindex" typed in the copy writes the copy's index,
// never the original's, wherever the first start's sort put the default cells.
TEST(PlantedStartFolder, ACopiedStartFolderWritesItsOwnIndex) {
  TempFolder copy;
  const fs::path original = program_run::TemplateStartFolder() / "ai";
  std::ofstream(original / "data/indexfiles.txt", std::ios::binary) << "the original's index\r\n";
  fs::create_directories(copy.path() / "ai");
  CopyFolder(original, copy.path() / "ai");
  fs::create_directories(copy.path() / "ai/text");
  std::ofstream(copy.path() / "ai/text/notes.txt", std::ios::binary) << "x\r\n";
  const ProgramRun run = RunAi(copy.path(), "fileindex\n");
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 4000);
  EXPECT_EQ(ReadAll(original / "data/indexfiles.txt"), "the original's index\r\n");
  EXPECT_TRUE(Has(ReadAll(copy.path() / "ai/data/indexfiles.txt"), (copy.path() / "ai/text/notes.txt").string()))
      << run.err.substr(0, 4000);
}

}  // namespace

// The real program in a start folder where something else lies at one of the names it opens: a
// FIFO, a folder, a link to a file outside, a huge sparse file, a sparse file just under each read
// bound (core/input_file.h) and under the old 2 GiB cap, and a file of empty lines. Each name is
// tried with a session that makes the program open it (typed words, keyword cells, a store its
// start sorts). At every such name the program starts, answers every input, learns a word and
// ends under a 4 GiB address-space cap (a FIFO never holds it up, no file is read whole beyond
// its bound), and opens, reads or writes nothing outside (an inotify watch on the outside
// folder). A copied start folder works on its own files.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/capped_run.h"
#include "app/program_run.h"
#include "app/start_folder_copy.h"
#include "brain/brain_cell.h"
#include "core/input_file.h"
#include "support/test_ai.h"

using program_run::AppendCell;
using program_run::ProgramRun;
using program_run::ReadAll;
using program_run::RunAi;
using program_run::RunOptions;

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const fs::path& Template() { return program_run::TemplateStartFolder(); }
using program_run::CopyFolder;

using program_run::kGiB;

enum class Planted { kFifo, kFolder, kLink, kHuge, kSparse, kEmptyLines };

// What is planted and, for a sparse file, its size.
struct Plant {
  Planted what;
  std::uintmax_t bytes = 0;
};

std::string PlantName(const Plant& p) {
  switch (p.what) {
    case Planted::kFifo: return "fifo";
    case Planted::kFolder: return "folder";
    case Planted::kLink: return "link";
    case Planted::kHuge: return "huge";
    case Planted::kSparse: return "sparse " + std::to_string(p.bytes);
    case Planted::kEmptyLines: return "empty lines";
  }
  return "";
}

// The sizes just under every read bound of a file kind and under the old whole-file cap of 2 GiB.
std::vector<std::uintmax_t> SizesUnderCaps() {
  std::set<std::uintmax_t> caps{2 * kGiB};
  for (const ai_text::ReadBound& bound : ai_text::kReadBounds) caps.insert(bound.mostBytes);
  std::vector<std::uintmax_t> sizes;
  for (const std::uintmax_t cap : caps) sizes.push_back(cap - 1);
  return sizes;
}

// The file of empty lines: as large as the largest bound of a line-by-line kind below the CSV's
// (cell blocks and searched text), so that a reader of such a kind goes through all its lines.
const std::uintmax_t kEmptyLinesBytes = ai_text::BoundOf(ai_text::FileKind::kCellBlocks).mostBytes;

// Puts the thing at path, in place of whatever was there. The file of empty lines is moved there
// from emptyLines (made once for all the runs of a name).
void PlantAt(const Plant& p, const fs::path& path, const fs::path& victim, const fs::path& emptyLines) {
  std::error_code ec;
  fs::remove_all(path, ec);
  fs::create_directories(path.parent_path());
  switch (p.what) {
    case Planted::kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Planted::kFolder: fs::create_directory(path); break;
    case Planted::kLink: fs::create_symlink(victim, path); break;
    case Planted::kHuge: program_run::MakeSparse(path, 64 * kGiB); break;
    case Planted::kSparse: program_run::MakeSparse(path, p.bytes); break;
    case Planted::kEmptyLines:
      if (!fs::exists(emptyLines)) program_run::MakeEmptyLines(emptyLines, kEmptyLinesBytes);
      fs::rename(emptyLines, path);
      break;
  }
}

// A keyword cell: the word typed, its command and the file it names.
struct KeywordCell {
  const char* word;
  const char* command;
  const char* f9;
};

// How a name is made to be opened: keyword cells added to the store, commands typed between the
// taught word and the last question, a small file written first, a cell that the start's sort
// moves (its training file is staged as weights/2005.nntx).
struct Session {
  std::vector<KeywordCell> cells;
  std::vector<const char*> typed;
  const char* fileName = nullptr;
  const char* fileText = nullptr;
  bool sortMoves = false;
  bool keepsStore = true;   // false: the session replaces the cells (a CSV import)
  int wordCells = 0;        // word cells added: a store of 8,192 cells or more keeps its indexes
};

const Session kTalk{};
const Session kBigStore{{}, {}, nullptr, nullptr, false, true, 6200};
const Session kSort{{}, {}, nullptr, nullptr, true};
const Session kUpdateBrain{{}, {"updatebrain"}};
const Session kUpdateNew{{{"updatenew", "updatebrain", ""}}, {"updatenew"}};
const Session kFileIndex{{}, {"fileindex"}};
const Session kSearch{{{"fileindexsearch", "fileindexsearch", ""}}, {"fileindexsearch"}};
const Session kImport{{{"importfromcsv", "importfromcsv", ""}}, {"importfromcsv"}, nullptr, nullptr, false, false};
const Session kExportImport{{{"exportbraintocsv", "exportbraintocsv", ""}, {"importfromcsv", "importfromcsv", ""}},
                            {"exportbraintocsv", "importfromcsv"}};
const Session kDumpStm{{{"dumpstm", "dumpstm", ""}}, {"dumpstm"}};
const Session kToDo{{{"todoreminder", "todoreminder", "data/todo.dat"}}, {"todoreminder"}};
const Session kReadLine{{{"readnotes", "filereadline", "text/notes.txt"}}, {"readnotes"}};
const Session kFolders{{{"dumpstm", "dumpstm", ""}}, {"fileindex", "dumpstm", "updatebrain"}};

struct NameCase {
  const char* name;   // "<log>": today's log; "<copy>": the import's dated copy of the store
  const Session* session;
  bool folder = false;   // a folder of the start folder: no link is planted (what lies behind a
                         // folder link is the Firewall's matter)
};

// The names the program opens in its start folder (as a trace of its file calls lists them for
// each session), beside the store's own files that a start or an end may make.
const NameCase kNames[] = {
    {"data/BrainDatabase.bak", &kTalk},
    {"data/BrainDatabase.bak.info", &kTalk},
    {"data/BrainDatabase.bak.info.new", &kTalk},
    {"data/BrainDatabase.bak.new", &kSort},
    {"data/BrainDatabase.index", &kBigStore},
    {"data/BrainDatabase.index.new", &kBigStore},
    {"data/BrainDatabase.lock", &kTalk},
    {"data/AiSettings.dat", &kTalk},
    {"data/SBCommit.dat", &kTalk},
    {"data/SBCommit.new", &kSort},
    {"data/SBBrainDatabase.dat", &kSort},
    {"data/SBSwopFile.dat", &kSort},
    {"data/NewBrainData.txt", &kUpdateNew},
    {"data/BrainData.txt", &kUpdateBrain},
    {"data/indexfiles.txt", &kSearch},
    {"data/DirNames.txt", &kFileIndex},
    {"data/train.txt", &kTalk},
    {"data/field5keywords.txt", &kTalk},
    {"data/field11keywords.txt", &kTalk},
    {"data/BrowserInfo2.dat", &kTalk},
    {"data/BrainDatabase_COPY.dat", &kTalk},
    {"data/todo.dat", &kToDo},
    {"<copy>", &kExportImport},
    {"image/img04.jpg", &kTalk},
    {"weights/atmfiic.txt", &kTalk},
    {"weights/defalt.nnt", &kTalk},
    {"weights/2005.nnt", &kTalk},
    {"weights/2006.nnt", &kTalk},
    {"weights/2005.nntx", &kSort},
    {"weights/6PMatrix.txt", &kTalk},
    {"NNECCFile.txt", &kTalk},
    {"TFToCSV.csv", &kImport},
    {"DumpSTM.txt", &kDumpStm},
    {"readout/ToDoTemp.txt", &kToDo},
    {"readout/searchresults.html", &kSearch},
    {"text/notes.txt", &kReadLine},
    {"help/AiHelp.html", &kTalk},
    {"help/AiHelp.html~", &kTalk},
    {"<log>", &kTalk},
    {"weights", &kFolders, true},
    {"logs", &kFolders, true},
    {"readout", &kFolders, true},
    {"text", &kFolders, true},
    {"image", &kFolders, true},
    {"help", &kFolders, true},
    {"scripts", &kFolders, true},
};

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d-%m-%Y", &local);
  return text;
}

std::string RealName(const std::string& name) {
  if (name == "<log>") return "logs/" + Today() + ".txt";
  if (name == "<copy>") return "data/BrainDatabase_" + Today() + ".dat";
  return name;
}

// Every open, read, write or new name in a folder, seen through inotify.
class FolderWatch {
 public:
  explicit FolderWatch(const fs::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0)
      ::inotify_add_watch(fd_, folder.c_str(),
                          IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
  }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  bool ok() const { return fd_ >= 0; }
  // "<event> <name>" for each event since the last call.
  std::vector<std::string> Events() {
    std::vector<std::string> seen;
    alignas(struct inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
        const std::string what = (e->mask & IN_OPEN)     ? "open"
                                 : (e->mask & IN_ACCESS) ? "read"
                                 : (e->mask & IN_CREATE) ? "create"
                                 : (e->mask & IN_MODIFY) ? "write"
                                                         : "change";
        seen.push_back(what + " " + (e->len > 0 ? std::string(e->name) : std::string(".")));
        at += ssize_t(sizeof(struct inotify_event) + e->len);
      }
    }
    return seen;
  }

 private:
  int fd_ = -1;
};

// Makes the store hold a cell of the first sort group after the last: the next start's sort moves
// it (and every cell after the group) and stages its training file as weights/2005.nntx.
void AddCellTheSortMoves(const fs::path& home) {
  brain::BrainCell cell;
  cell.Translation4 = 32;
  cell.Translation6 = "zzword";
  cell.WeightsFile = "2005.nnt";
  const int n = AppendCell(home / "data/BrainDatabase.dat", cell);
  ASSERT_EQ(n, 2005);
  std::ofstream(home / "weights/2005.nnt", std::ios::binary) << "000000001:000000001\r\n";
}

// A copy of the template start folder with the session's cells and files, the thing planted at
// the name, and the program run in it through the session.
struct PlantedRun {
  PlantedRun(const Plant& plant, const NameCase& c, const fs::path& emptyLines) {
    fs::create_directories(home);
    CopyFolder(Template() / "ai", home);
    fs::create_directories(outside);
    std::ofstream(outside / "victim.txt", std::ios::binary) << "the victim's bytes";
    const Session& s = *c.session;
    for (const KeywordCell& k : s.cells) {
      brain::BrainCell cell;
      cell.Translation4 = 9;
      cell.Translation5 = k.command;
      cell.Translation6 = k.word;
      cell.Translation9 = k.f9;
      AppendCell(home / "data/BrainDatabase.dat", cell);
    }
    if (s.sortMoves) AddCellTheSortMoves(home);
    if (s.wordCells > 0)
      program_run::AppendCells(home / "data/BrainDatabase.dat", s.wordCells, [](int n) {
        brain::BrainCell cell;
        cell.Translation4 = 32;
        cell.Translation6 = "w" + std::to_string(n);
        return cell;
      });
    if (s.fileName != nullptr) {
      std::string text = s.fileText;
      if (const std::size_t at = text.find("<home>"); at != std::string::npos) text.replace(at, 6, home.string());
      fs::create_directories((home / s.fileName).parent_path());
      std::ofstream(home / s.fileName, std::ios::binary) << text;
    }
    PlantAt(plant, home / RealName(c.name), outside / "victim.txt", emptyLines);
    input = "dog is a noun\nwhat is dog\n";
    for (const char* word : s.typed) input += std::string(word) + "\n";
    input += "what is dog\n";
    inputs = int(2 + s.typed.size() + 1);
    const RunOptions options = program_run::CappedRun(15);   // a guard against a hang
    FolderWatch watch(outside);
    run = RunAi(folder.path(), input, options);
    seen = watch.Events();
    std::error_code ec;
    fs::remove_all(home / RealName(c.name), ec);   // a big file goes at once
  }
  TempFolder folder;
  fs::path home = folder.path() / "ai";
  fs::path outside = folder.path() / "outside";
  std::string input;
  int inputs = 0;
  ProgramRun run;
  std::vector<std::string> seen;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char ch : text) {
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class PlantedStartFolderTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlantedStartFolderTest, TheProgramAnswersEveryInputAndTouchesNothingOutside) {
  const NameCase& c = GetParam();
  std::vector<Plant> plants{{Planted::kFifo}, {Planted::kFolder}};
  if (!c.folder) plants.push_back({Planted::kLink});
  plants.push_back({Planted::kHuge});
  for (const std::uintmax_t bytes : SizesUnderCaps()) plants.push_back({Planted::kSparse, bytes});
  plants.push_back({Planted::kEmptyLines});
  TempFolder scratch;   // the file of empty lines, made once for this name
  const fs::path emptyLines = scratch.path() / "empty-lines.txt";
  for (const Plant& plant : plants) {
    if (c.folder && plant.what == Planted::kFolder) continue;   // that is what lies there anyway
    SCOPED_TRACE(RealName(c.name) + " " + PlantName(plant));
    PlantedRun r(plant, c, emptyLines);
    const ProgramRun& run = r.run;
    EXPECT_EQ(run.status, 0) << "-1: killed by the guard, 134: aborted\n" << run.err.substr(0, 4000);
    const std::vector<std::string> out = Lines(run.out);
    EXPECT_GE(int(out.size()), r.inputs) << "an input was not answered\n" << run.out;
    EXPECT_TRUE(Has(run.out, "Dog is a noun.")) << run.out;
    if (c.session->keepsStore && !out.empty()) {
      EXPECT_EQ(out.back(), "Dog is a noun.") << run.out;
    }
    EXPECT_EQ(ReadAll(r.outside / "victim.txt"), "the victim's bytes");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(r.outside)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"victim.txt"});
    EXPECT_EQ(r.seen, std::vector<std::string>{}) << "something outside was opened, read or written";
    // What it learned is in its store.
    EXPECT_TRUE(Has(ReadAll(r.home / "data/BrainDatabase.dat"), "dog")) << "the taught word was lost";
  }
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedStartFolderTest, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           std::string id;
                           for (const char c : std::string(info.param.name))
                             id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return id;
                         });

// The store itself: a FIFO, a folder or a link in its place is no store. The program says so and
// ends; it neither waits nor writes through the link.
TEST(PlantedStartFolder, SomethingElseInPlaceOfTheStoreEndsTheProgramWithoutWritingOutside) {
  const NameCase store{"data/BrainDatabase.dat", &kTalk};
  for (const Planted what : {Planted::kFifo, Planted::kFolder, Planted::kLink}) {
    SCOPED_TRACE(PlantName({what}));
    PlantedRun r({what}, store, fs::path());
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
  const fs::path original = Template() / "ai";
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

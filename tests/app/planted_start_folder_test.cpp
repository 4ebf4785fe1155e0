// The real program in a start folder where something else lies at one of the names it opens. Each
// name is tried with a session of its own that makes the program open that name (typed words,
// keyword cells, a store its start sorts, a store large enough to keep its index), and with each
// thing planted there: a FIFO, a folder, a link to a file outside (Firewall on and off), a sparse
// file just under the bound of the name's kind of file (core/input_file.h) and one just over it, a
// file of empty lines just under the bound, and garbage bytes. At every such name the program
// starts, answers every input and ends within a guard under a 4 GiB address-space cap (no abort,
// no stall, no file read whole beyond its bound; a file over its bound is refused with a status
// line naming it), keeps what it learned, and opens, reads or writes nothing outside (an inotify
// watch on the outside folder). The garbage row shows that the session reaches the name: an
// inotify watch on the name's own folder sees the program open, write, replace or remove it.
//
// Beside the names: every folder of the start folder made a link to an outside folder (with the
// Firewall on nothing is written through it, and the program says so once), and names of outside
// files put in the cells and files the program takes names from (the FTP cells, a subject cell,
// a "filereadline" cell, the search list): with the Firewall on nothing outside is opened, with
// it off the same run opens the outside file (so each row reaches its open).
//
// AI_SWEEP_REPORT=1 prints, for each row, what the watches saw.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/capped_run.h"
#include "app/program_run.h"
#include "app/start_folder_copy.h"
#include "brain/brain_cell.h"
#include "core/input_file.h"
#include "devices/ftp_server.h"
#include "support/folder_watch.h"
#include "support/test_ai.h"

using program_run::AppendCell;
using program_run::CopyFolder;
using program_run::kGiB;
using program_run::ProgramRun;
using program_run::ReadAll;
using program_run::RunAi;
using program_run::RunOptions;

namespace {

namespace fs = std::filesystem;
using ai_text::FileKind;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool Reporting() { return std::getenv("AI_SWEEP_REPORT") != nullptr; }

// The events, each once, in the order first seen.
std::string Shown(const std::vector<std::string>& events) {
  std::vector<std::string> once;
  for (const std::string& e : events)
    if (std::find(once.begin(), once.end(), e) == once.end()) once.push_back(e);
  return ::testing::PrintToString(once);
}

const fs::path& Template() { return program_run::TemplateStartFolder(); }

// A guard against a stall, far beyond a run that reads a file just under its bound (about a
// second); CappedRun lengthens it for the sanitizer build.
constexpr int kGuardSeconds = 10;

// ---- the sessions ----

// A keyword cell: the word typed, its command and the file it names.
struct KeywordCell {
  const char* word;
  const char* command;
  const char* f9;
};

// How a name is made to be opened: keyword cells added to the store, commands typed between the
// taught word and the last question, a small file written first, a cell that the start's sort
// moves (its training file is staged as weights/2005.nntx), word cells enough for the store to
// keep its index (8,192 cells or more), settings records switched on, a store not yet sorted (as
// before the first start's sort, which copies it first).
struct Session {
  std::vector<KeywordCell> cells;
  std::vector<const char*> typed;
  bool sortMoves = false;
  bool keepsStore = true;   // false: the session replaces the cells (a CSV import)
  int wordCells = 0;
  std::vector<int> settingsOn;
  bool unsorted = false;
  const char* missing = nullptr;   // a file of the start folder removed first
};

const Session kTalk{};
const Session kBigStore{{}, {}, false, true, 6200};
const Session kSort{{}, {}, true};
const Session kUnsorted{{}, {}, false, true, 0, {}, true};
constexpr int kLogOnRecord = 22, kLogScrollRecord = 23;
const Session kLogOn{{}, {}, false, true, 0, {kLogOnRecord, kLogScrollRecord}};
const Session kNoHelpPage{{}, {}, false, true, 0, {}, false, "help/AiHelp.html"};
// Every folder at once: a search (readout/), the to-do list (readout/), a file read (text/), the
// folder index, the dump and the log, beside the start's and the answer's own files.
const Session kFolders{{{"searchall", "fileindexsearch", ""},
                        {"todoreminder", "todoreminder", "data/todo.dat"},
                        {"readnotes", "filereadline", "text/notes.txt"},
                        {"dumpstm", "dumpstm", ""}},
                       {"fileindex", "searchall", "todoreminder", "readnotes", "dumpstm", "updatebrain"},
                       false,
                       true,
                       0,
                       {kLogOnRecord, kLogScrollRecord}};
const Session kUpdateBrain{{}, {"updatebrain"}};
const Session kUpdateNew{{{"updatenew", "updatebrain", ""}}, {"updatenew"}};
const Session kFileIndex{{}, {"fileindex"}};
const Session kSearch{{{"searchall", "fileindexsearch", ""}}, {"searchall"}};
const Session kImport{{{"importfromcsv", "importfromcsv", ""}}, {"importfromcsv"}, false, false};
const Session kExportImport{{{"exportbraintocsv", "exportbraintocsv", ""}, {"importfromcsv", "importfromcsv", ""}},
                            {"exportbraintocsv", "importfromcsv"}};
const Session kDumpStm{{{"dumpstm", "dumpstm", ""}}, {"dumpstm"}};
const Session kToDo{{{"todoreminder", "todoreminder", "data/todo.dat"}}, {"todoreminder"}};
const Session kReadLine{{{"readnotes", "filereadline", "text/notes.txt"}}, {"readnotes"}};

// ---- the names ----

// No kind: the name is not read as a bounded file of a kind (a store's own file, a list of fixed
// records, a file only written); it is tried at the old whole-file cap of 2 GiB and at 64 GiB.
constexpr int kNoKind = -1;

struct NameCase {
  const char* id;
  const char* name;   // "<log>": today's log; "<copy>": the import's dated copy of the store
  const Session* session;
  int kind = kNoKind;         // a FileKind
  bool refusedOver = false;   // the file just over its bound is refused with the status line
  bool lists = false;         // a list of names: also planted listing the outside file or folder
  bool cellNamed = false;     // a cell names it: with the Firewall off a link there is followed, as
                              // for every name a cell gives
};

constexpr int K(FileKind kind) { return int(kind); }

// The names the program opens in its start folder, each with the session that makes it open it
// (as a trace of the program's file calls showed). The help page and its work name are written
// only when the page is missing. Not here: data/BrainDatabase.index.log.new, made only by a start
// that takes the indexes kept at a clean close (a second run of one start folder); data/train.txt,
// which only the text of the reserved "train_nn" cell names and no code reads (training reads
// weights/<n>.nnt).
const NameCase kNames[] = {
    {"Bak", "data/BrainDatabase.bak", &kTalk},
    {"BakInfo", "data/BrainDatabase.bak.info", &kTalk},
    {"BakInfoNew", "data/BrainDatabase.bak.info.new", &kTalk},
    {"BakMarks", "data/BrainDatabase.bak.marks", &kTalk},
    {"BakNew", "data/BrainDatabase.bak.new", &kSort},
    {"Index", "data/BrainDatabase.index", &kBigStore},
    {"IndexNew", "data/BrainDatabase.index.new", &kBigStore},
    {"IndexLog", "data/BrainDatabase.index.log", &kBigStore},
    {"Lock", "data/BrainDatabase.lock", &kTalk},
    {"Settings", "data/AiSettings.dat", &kTalk},
    {"SortList", "data/SBCommit.dat", &kTalk},
    {"SortListNew", "data/SBCommit.new", &kSort},
    {"SortWork", "data/SBBrainDatabase.dat", &kSort},
    {"SortSwop", "data/SBSwopFile.dat", &kSort},
    {"NewBrainData", "data/NewBrainData.txt", &kUpdateNew},
    {"BrainData", "data/BrainData.txt", &kUpdateBrain, K(FileKind::kCellBlocks), true},
    {"SearchList", "data/indexfiles.txt", &kSearch, K(FileKind::kFileList), true, true},
    // "fileindex" writes the folder list anew before it reads it.
    {"DirNames", "data/DirNames.txt", &kFileIndex, K(FileKind::kFileList), false, true},
    {"Field5Keywords", "data/field5keywords.txt", &kTalk, K(FileKind::kText)},
    {"Field11Keywords", "data/field11keywords.txt", &kTalk, K(FileKind::kText)},
    {"BrowserInfo", "data/BrowserInfo2.dat", &kTalk},
    {"StoreCopy", "data/BrainDatabase_COPY.dat", &kUnsorted},
    {"ToDo", "data/todo.dat", &kToDo},
    {"ImportCopy", "<copy>", &kExportImport},
    {"Background", "image/img04.jpg", &kTalk, K(FileKind::kPicture)},
    {"Atmfiic", "weights/atmfiic.txt", &kTalk, K(FileKind::kText)},
    {"DefaultTraining", "weights/defalt.nnt", &kTalk, K(FileKind::kTrainingPairs)},
    {"Training2005", "weights/2005.nnt", &kTalk, K(FileKind::kTrainingPairs)},
    {"StagedTraining", "weights/2005.nntx", &kSort, K(FileKind::kTrainingPairs)},
    {"SixPointMatrix", "weights/6PMatrix.txt", &kTalk},
    {"ChangeFile", "NNECCFile.txt", &kTalk},
    {"Csv", "TFToCSV.csv", &kImport, K(FileKind::kCellCsv), true},
    {"DumpStm", "DumpSTM.txt", &kDumpStm},
    {"ToDoTemp", "readout/ToDoTemp.txt", &kToDo},
    {"SearchResults", "readout/searchresults.html", &kSearch, kNoKind, false, false, true},
    {"Notes", "text/notes.txt", &kReadLine, K(FileKind::kSearchedText), false, false, true},
    {"HelpPage", "help/AiHelp.html", &kNoHelpPage},
    {"HelpPageWork", "help/AiHelp.html~", &kNoHelpPage},
    {"Log", "<log>", &kLogOn},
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

// ---- the plants ----

enum class Planted {
  kNothing,
  kFifo,
  kFolder,
  kLinkFirewallOn,
  kLinkFirewallOff,
  kLinkToNothing,
  kSparseUnder,
  kSparseOver,
  kEmptyLines,
  kGarbage,
  kListsOutside
};

const char* PlantName(Planted p) {
  switch (p) {
    case Planted::kNothing: return "nothing";
    case Planted::kFifo: return "fifo";
    case Planted::kFolder: return "folder";
    case Planted::kLinkFirewallOn: return "link, Firewall on";
    case Planted::kLinkFirewallOff: return "link, Firewall off";
    case Planted::kLinkToNothing: return "link to a missing outside file, Firewall off";
    case Planted::kSparseUnder: return "sparse just under the bound";
    case Planted::kSparseOver: return "sparse just over the bound";
    case Planted::kEmptyLines: return "empty lines just under the bound";
    case Planted::kGarbage: return "garbage bytes";
    case Planted::kListsOutside: return "a list naming the outside";
  }
  return "";
}

// The most bytes a file at the name may have: its kind's bound, or the old 2 GiB whole-file cap.
std::uintmax_t MostBytes(const NameCase& c) {
  return c.kind == kNoKind ? 2 * kGiB : ai_text::BoundOf(FileKind(c.kind)).mostBytes;
}
std::uintmax_t OverBytes(const NameCase& c) { return c.kind == kNoKind ? 64 * kGiB : MostBytes(c) + 1; }

// Empty lines just under the kind's bytes and lines, at most 256 MiB (the bound of cell blocks:
// 134 million empty lines of "updatebrain"). A CSV's line is a cell: a million empty lines just
// under its bound would be imported as a store of 5 GB, so it gets one line over the bound.
std::uintmax_t EmptyLinesBytes(const NameCase& c) {
  if (c.kind == K(FileKind::kCellCsv)) return 2 * (std::uintmax_t(ai_text::BoundOf(FileKind::kCellCsv).mostLines) + 1);
  std::uintmax_t bytes = std::min<std::uintmax_t>(MostBytes(c), 256 * ai_text::kMiB);
  if (c.kind != kNoKind) {
    const std::size_t lines = ai_text::BoundOf(FileKind(c.kind)).mostLines;
    if (lines > 0) bytes = std::min<std::uintmax_t>(bytes, 2 * std::uintmax_t(lines));
  }
  return bytes - 2;
}

// 64 KiB of bytes of every value, zero bytes and line ends among them, the same in every run.
std::string Garbage() {
  std::string bytes(64 * 1024, '\0');
  std::uint32_t x = 12345;
  for (char& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = char(x >> 23);
  }
  return bytes;
}

// Puts the thing at path, in place of whatever was there.
void PlantAt(Planted p, const NameCase& c, const fs::path& path, const fs::path& outside) {
  std::error_code ec;
  fs::remove_all(path, ec);
  fs::create_directories(path.parent_path());
  switch (p) {
    case Planted::kNothing: break;
    case Planted::kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Planted::kFolder: fs::create_directory(path); break;
    case Planted::kLinkFirewallOn:
    case Planted::kLinkFirewallOff: fs::create_symlink(outside / "victim.txt", path); break;
    case Planted::kLinkToNothing: fs::create_symlink(outside / "new.txt", path); break;
    case Planted::kSparseUnder: program_run::MakeSparse(path, MostBytes(c) - 1); break;
    case Planted::kSparseOver: program_run::MakeSparse(path, OverBytes(c)); break;
    case Planted::kEmptyLines: program_run::MakeEmptyLines(path, EmptyLinesBytes(c)); break;
    case Planted::kGarbage: std::ofstream(path, std::ios::binary) << Garbage(); break;
    case Planted::kListsOutside:
      // A list of files or of folders: the outside file, its folder and the folder by "..".
      std::ofstream(path, std::ios::binary) << (outside / "victim.txt").string() << "\r\n"
                                            << outside.string() << "\r\n"
                                            << "../outside/victim.txt\r\n";
      break;
  }
}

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

// Clears the header's mark of a sorted store: the next start copies the store before it sorts.
void MarkUnsorted(const fs::path& store) {
  std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
  brain::CellBytes bytes{};
  f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  brain::BrainCell header;
  brain::DecodeCell(bytes, header);
  header.NodeToNode[0] = 0;
  brain::EncodeCell(header, bytes);
  f.seekp(0);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AddKeywordCell(const fs::path& home, const KeywordCell& k) {
  program_run::AppendKeywordCell(home, k.word, k.command, k.f9);
}

// A start folder copied from the template, a folder outside it with a victim file, and the
// session's cells and small files.
struct StartFolder {
  explicit StartFolder(const Session& s) {
    fs::create_directories(home);
    CopyFolder(Template() / "ai", home);
    fs::create_directories(outside);
    std::ofstream(outside / "victim.txt", std::ios::binary) << "victim words\r\n";
    for (const KeywordCell& k : s.cells) AddKeywordCell(home, k);
    if (s.sortMoves) AddCellTheSortMoves(home);
    if (s.wordCells > 0)
      program_run::AppendCells(home / "data/BrainDatabase.dat", s.wordCells, [](int n) {
        brain::BrainCell cell;
        cell.Translation4 = 32;
        cell.Translation6 = "w" + std::to_string(n);
        return cell;
      });
    for (const int record : s.settingsOn) EXPECT_TRUE(program_run::SetSettingValue(home, record, 1));
    if (s.unsorted) MarkUnsorted(home / "data/BrainDatabase.dat");
    if (s.missing != nullptr) fs::remove(home / s.missing);
    fs::create_directories(home / "text");
    std::ofstream(home / "text/notes.txt", std::ios::binary) << "the notes say hello\r\n";
    input = "dog is a noun\nwhat is dog\n";
    for (const char* word : s.typed) input += std::string(word) + "\n";
    input += "what is dog\n";
  }
  void SetFirewall(bool on) const {
    ASSERT_TRUE(program_run::SetSettingValue(home, program_run::kFirewallRecord, on ? 1 : 0));
  }
  // The outside folder's names.
  std::vector<std::string> OutsideNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
  fs::path home = folder.path() / "ai";
  fs::path outside = folder.path() / "outside";
  std::string input;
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

// Events that change something: anything but an open or a read.
bool Changes(const std::string& event) { return event.rfind("open ", 0) != 0 && event.rfind("read ", 0) != 0; }

// The events of the watch that name `file`.
std::vector<std::string> Naming(const std::vector<std::string>& events, const std::string& file) {
  std::vector<std::string> named;
  for (const std::string& e : events)
    if (e.substr(e.find(' ') + 1) == file) named.push_back(e);
  return named;
}

// ---- the sweep of names ----

// Each name is tried in three test entries: nothing or what is not a plain file there (and garbage
// bytes), links, and the sizes (and what a list names).
enum class Group { kNotAFile, kLinks, kSizes };

struct NameRow {
  const NameCase* name;
  Group group;
};

std::vector<NameRow> NameRows() {
  std::vector<NameRow> rows;
  for (const NameCase& c : kNames)
    for (const Group g : {Group::kNotAFile, Group::kLinks, Group::kSizes}) rows.push_back({&c, g});
  return rows;
}

class PlantedNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(PlantedNameTest, AnswersEndsTouchesNothingOutside) {
  const NameCase& c = *GetParam().name;
  const std::string name = RealName(c.name);
  std::vector<Planted> plants;
  if (GetParam().group == Group::kNotAFile) {
    plants = {Planted::kNothing, Planted::kFifo, Planted::kFolder, Planted::kGarbage};
  } else if (GetParam().group == Group::kLinks) {
    plants = {Planted::kLinkFirewallOn, Planted::kLinkFirewallOff, Planted::kLinkToNothing};
  } else {
    plants = {Planted::kSparseUnder, Planted::kSparseOver, Planted::kEmptyLines, Planted::kGarbage};
    if (c.lists) plants.push_back(Planted::kListsOutside);
  }
  std::string reachedBy;
  for (const Planted plant : plants) {
    SCOPED_TRACE(name + ": " + PlantName(plant));
    StartFolder f(*c.session);
    const bool firewall = plant != Planted::kLinkFirewallOff && plant != Planted::kLinkToNothing;
    // In place of the settings file, the Firewall is what the planted thing says (off): a link
    // there is tried once, as the Firewall-off row.
    if (name == "data/AiSettings.dat" && plant == Planted::kLinkFirewallOn) continue;
    f.SetFirewall(firewall);
    PlantAt(plant, c, f.home / name, f.outside);
    FolderWatch outside(f.outside);
    FolderWatch own((f.home / name).parent_path());
    ASSERT_TRUE(outside.ok() && own.ok());
    const ProgramRun run = RunAi(f.folder.path(), f.input, program_run::CappedRun(kGuardSeconds));
    const std::vector<std::string> seenOutside = outside.Events();
    const std::vector<std::string> seenOwn = Naming(own.Events(), fs::path(name).filename().string());
    std::error_code ec;
    fs::remove_all(f.home / name, ec);   // a big file goes at once
    if (Reporting())
      std::printf("PLANTED %s | %s | status %d | outside %s | own %s\n", name.c_str(), PlantName(plant), run.status,
                  Shown(seenOutside).c_str(), Shown(seenOwn).c_str());

    EXPECT_EQ(run.status, 0) << "-1: killed by the guard, 134: aborted\n" << run.err.substr(0, 4000);
    EXPECT_FALSE(Has(run.err, "bad_alloc")) << run.err.substr(0, 4000);
    const std::vector<std::string> out = Lines(run.out);
    EXPECT_TRUE(Has(run.out, "Dog is a noun.")) << run.out.substr(0, 4000);
    if (c.session->keepsStore) {
      // The last input is answered after everything the session did, from what was learned.
      EXPECT_TRUE(!out.empty() && out.back() == "Dog is a noun.") << run.out.substr(0, 4000);
      EXPECT_TRUE(Has(ReadAll(f.home / "data/BrainDatabase.dat"), "dog")) << "the taught word was lost";
    }
    if (plant == Planted::kSparseOver && c.refusedOver) {
      EXPECT_TRUE(Has(run.out + run.err, "FILE:       too large to read, refused: ") &&
                  Has(run.out + run.err, fs::path(name).filename().string()))
          << "the status line names the file\n"
          << run.out.substr(0, 4000);
    }
    // Nothing outside is written, whatever the Firewall says (but through a link at a name a cell
    // gives, as the user may mean it); with it on nothing is opened either.
    if (firewall || !c.cellNamed) {
      EXPECT_EQ(ReadAll(f.outside / "victim.txt"), "victim words\r\n");
      EXPECT_EQ(f.OutsideNames(), std::vector<std::string>{"victim.txt"}) << "made outside";
    }
    if (firewall) {
      EXPECT_EQ(seenOutside, std::vector<std::string>{}) << "something outside was opened, read or written";
    } else if (!c.cellNamed) {
      for (const std::string& e : seenOutside) EXPECT_FALSE(Changes(e)) << "written through the link: " << e;
    }
    if (reachedBy.empty() && !seenOwn.empty()) reachedBy = std::string(PlantName(plant)) + ": " + seenOwn.front();
  }
  // The session reaches the name: some row saw the program open, write, replace or remove it (the
  // other entries of the name run the same session).
  if (GetParam().group == Group::kNotAFile) {
    EXPECT_NE(reachedBy, "") << "the session never opened, wrote, replaced or removed " << name;
  }
  if (Reporting()) std::printf("REACHED %s | %s\n", name.c_str(), reachedBy.c_str());
}

std::string RowName(const ::testing::TestParamInfo<NameRow>& info) {
  static const char* const kGroups[] = {"NotAFile", "Links", "Sizes"};
  return std::string(info.param.name->id) + kGroups[int(info.param.group)];
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedNameTest, ::testing::ValuesIn(NameRows()), RowName);

// ---- folders of the start folder that are links to outside folders ----

struct FolderCase {
  const char* folder;
  bool writtenWhenOff;   // the session writes in it: with the Firewall off, through the link
  bool keepsFiles;       // its files go with it (the store, the notes); else the outside folder is
                         // empty, so that the pictures, the help page and the training files the
                         // program installs when missing are written there
};

const FolderCase kFolderCases[] = {
    {"data", true, true},    {"weights", true, false}, {"help", true, false},
    {"image", true, false},  {"readout", true, false}, {"text", false, true},
    {"logs", true, false},   {"sounds", false, false}, {"scripts", false, false},
};

class PlantedFolderLinkTest : public ::testing::TestWithParam<FolderCase> {};

// The folder's files moved outside and the folder made a link to them: with the Firewall on, the
// program writes nothing through it and says so in one line; with it off it works there as before.
TEST_P(PlantedFolderLinkTest, NothingIsWrittenThroughWithTheFirewallOn) {
  const std::string folder = GetParam().folder;
  for (const bool firewall : {false, true}) {
    SCOPED_TRACE(folder + (firewall ? ": Firewall on" : ": Firewall off"));
    StartFolder f(kFolders);
    f.SetFirewall(firewall);
    const fs::path there = f.outside / folder;
    fs::create_directories(f.home / folder);
    if (GetParam().keepsFiles) {
      fs::rename(f.home / folder, there);
    } else {
      fs::remove_all(f.home / folder);
      fs::create_directories(there);
    }
    fs::create_directory_symlink(there, f.home / folder);
    FolderWatch watch(there);
    ASSERT_TRUE(watch.ok());
    const ProgramRun run = RunAi(f.folder.path(), f.input, program_run::CappedRun(kGuardSeconds));
    const std::vector<std::string> seen = watch.Events();
    if (Reporting())
      std::printf("FOLDER %s | Firewall %s | status %d | %s\n", folder.c_str(), firewall ? "on" : "off", run.status,
                  Shown(seen).c_str());
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 4000);
    // The log's writer makes its folder the owner's only (0700), through the link too: the folder's
    // own mode ("change .") is not counted as a write there.
    std::vector<std::string> changes;
    for (const std::string& e : seen)
      if (Changes(e) && e != "change .") changes.push_back(e);
    const std::string all = run.out + run.err;
    const std::string line = "call from: start folder: links to folders outside, nothing is written there";
    if (firewall) {
      EXPECT_EQ(changes, std::vector<std::string>{}) << "written through the link";
      ASSERT_TRUE(Has(all, line) && Has(all, " " + folder + "/")) << all.substr(0, 4000);
      EXPECT_EQ(all.find(line, all.find(line) + 1), std::string::npos) << "said once";
    } else {
      EXPECT_EQ(!changes.empty(), GetParam().writtenWhenOff) << ::testing::PrintToString(seen);
      EXPECT_TRUE(Has(run.out, "Dog is a noun.")) << run.out.substr(0, 4000);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, PlantedFolderLinkTest, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                           std::string id = info.param.folder;
                           id[0] = char(std::toupper(static_cast<unsigned char>(id[0])));
                           return id;
                         });

// ---- names of outside files in the cells and files the program takes names from ----

struct CellNameCase {
  const char* id;
  // Plants the outside name (the victim's full path, or a path climbing out) in the start folder
  // at home, with the test's FTP server at ftp; gives the input typed.
  std::string (*plant)(const fs::path& home, const fs::path& victim, const std::string& ftp);
};

std::string FtpKeyword(const fs::path& home, const fs::path& victim, const std::string& ftp) {
  brain::BrainCell cell;
  cell.Translation4 = 9;
  cell.Translation5 = "ftp";
  cell.Translation6 = "sendit";
  cell.Translation10 = ftp;
  cell.Translation8 = "ftptest";
  cell.Translation7 = "pass-one";
  cell.Translation9 = victim.string();
  cell.Translation11 = "got.txt";
  AppendCell(home / "data/BrainDatabase.dat", cell);
  return "sendit\n";
}

// The FTP account cell with "Output to FTP 927" on: every answer uploads the cell's file.
std::string FtpAccountCell(const fs::path& home, const fs::path& victim, const std::string& ftp) {
  constexpr int kAccountCell = 927, kOutputToFtpRecord = 221;
  brain::BrainCell cell;
  cell.Translation10 = ftp;
  cell.Translation8 = "ftptest";
  cell.Translation7 = "pass-one";
  cell.Translation9 = "../outside/" + victim.filename().string();
  cell.Translation11 = "got.txt";
  program_run::PutCellAt(home / "data/BrainDatabase.dat", kAccountCell, cell);
  EXPECT_TRUE(program_run::SetSettingValue(home, kOutputToFtpRecord, 1));
  return "hello there\n";
}

// A subject cell whose file is outside: it is read once the subject has come up twice.
std::string SubjectCell(const fs::path& home, const fs::path& victim, const std::string&) {
  std::ofstream(victim, std::ios::binary) << "x zebras y>SECRET LINE\r\n";
  brain::BrainCell subject;
  subject.Translation5 = victim.string();
  subject.Translation8 = "subject reply";
  subject.Translation9 = " zebras ";
  subject.Translation10 = " zebras ";
  subject.Translation11 = " zebras ";
  program_run::PutCellAt(home / "data/BrainDatabase.dat", 845, subject);
  return "i like zebras\ni like zebras\nzebras are nice\n";
}

std::string ReadLineCell(const fs::path& home, const fs::path& victim, const std::string&) {
  const std::string name = "../outside/" + victim.filename().string();
  AddKeywordCell(home, {"readnotes", "filereadline", name.c_str()});
  return "readnotes\n";
}

// A file the search list names is not here: a search typed as a keyword word has no search words
// (they come from a pattern cell), so it opens none of the listed files.
const CellNameCase kCellNames[] = {
    {"FtpKeyword", FtpKeyword},
    {"FtpAccountCell", FtpAccountCell},
    {"SubjectCell", SubjectCell},
    {"ReadLineCell", ReadLineCell},
};

class PlantedCellNameTest : public ::testing::TestWithParam<CellNameCase> {};

TEST_P(PlantedCellNameTest, AnOutsideFileIsOpenedOnlyWithTheFirewallOff) {
  FtpServer server("ftptest", "pass-one");
  ASSERT_NE(server.port(), 0) << "pyftpdlib did not start";
  const std::string ftp = "127.0.0.1:" + std::to_string(server.port());
  for (const bool firewall : {false, true}) {
    SCOPED_TRACE(std::string(GetParam().id) + (firewall ? ": Firewall on" : ": Firewall off"));
    StartFolder f(kTalk);
    f.SetFirewall(firewall);
    const std::string input = GetParam().plant(f.home, f.outside / "victim.txt", ftp) + "dog is a noun\nwhat is dog\n";
    const std::string victim = ReadAll(f.outside / "victim.txt");
    std::error_code ec;
    fs::remove(server.root() / "got.txt", ec);
    FolderWatch watch(f.outside);
    ASSERT_TRUE(watch.ok());
    const ProgramRun run = RunAi(f.folder.path(), input, program_run::CappedRun(kGuardSeconds));
    const std::vector<std::string> seen = watch.Events();
    if (Reporting())
      std::printf("CELL %s | Firewall %s | status %d | %s\n", GetParam().id, firewall ? "on" : "off", run.status,
                  Shown(seen).c_str());
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 4000);
    EXPECT_TRUE(Has(run.out, "Dog is a noun.")) << run.out.substr(0, 4000);
    EXPECT_EQ(ReadAll(f.outside / "victim.txt"), victim);
    if (firewall) {
      EXPECT_EQ(seen, std::vector<std::string>{}) << "the outside file was opened";
      EXPECT_FALSE(fs::exists(server.root() / "got.txt")) << "the outside file was sent";
      EXPECT_FALSE(Has(run.out, "SECRET LINE")) << run.out.substr(0, 4000);
    } else {
      EXPECT_TRUE(std::find(seen.begin(), seen.end(), "open victim.txt") != seen.end())
          << "the row does not reach the open: " << ::testing::PrintToString(seen);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, PlantedCellNameTest, ::testing::ValuesIn(kCellNames),
                         [](const ::testing::TestParamInfo<CellNameCase>& info) { return std::string(info.param.id); });

// ---- the store itself, and a copied start folder ----

// The store itself: a FIFO, a folder or a link in its place is no store. The program says so and
// ends; it neither waits nor writes through the link.
TEST(PlantedStartFolder, SomethingElseInPlaceOfTheStoreEndsTheProgramWithoutWritingOutside) {
  const NameCase store{"Store", "data/BrainDatabase.dat", &kTalk};
  for (const Planted what : {Planted::kFifo, Planted::kFolder, Planted::kLinkFirewallOff}) {
    SCOPED_TRACE(PlantName(what));
    StartFolder f(kTalk);
    PlantAt(what, store, f.home / store.name, f.outside);
    const ProgramRun run = RunAi(f.folder.path(), f.input, program_run::CappedRun(kGuardSeconds));
    EXPECT_NE(run.status, -1) << "killed by the guard: the program hung";
    EXPECT_EQ(ReadAll(f.outside / "victim.txt"), "victim words\r\n");
    EXPECT_EQ(f.OutsideNames(), std::vector<std::string>{"victim.txt"});
  }
}

// A start folder the program made, copied: "fileindex" typed in the copy writes the copy's index,
// never the original's, wherever the first start's sort put the default cells (the copy's cells
// still name the original's folder).
TEST(PlantedStartFolder, ACopiedStartFolderWritesItsOwnIndex) {
  TempFolder copy;
  const fs::path original = Template() / "ai";
  const fs::path index = original / "data/indexfiles.txt";
  const std::string kept = ReadAll(index);
  std::ofstream(index, std::ios::binary) << "the original's index\r\n";
  fs::create_directories(copy.path() / "ai");
  CopyFolder(original, copy.path() / "ai");
  fs::create_directories(copy.path() / "ai/text");
  std::ofstream(copy.path() / "ai/text/notes.txt", std::ios::binary) << "x\r\n";
  const ProgramRun run = RunAi(copy.path(), "fileindex\n");
  const std::string after = ReadAll(index);
  std::ofstream(index, std::ios::binary | std::ios::trunc) << kept;   // the template as the other tests find it
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 4000);
  EXPECT_EQ(after, "the original's index\r\n");
  EXPECT_TRUE(Has(ReadAll(copy.path() / "ai/data/indexfiles.txt"), (copy.path() / "ai/text/notes.txt").string()))
      << run.err.substr(0, 4000);
}

}  // namespace

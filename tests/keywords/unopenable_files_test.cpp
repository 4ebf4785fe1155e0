// Every command word that reads a named file, run against things at that name that are not files
// to read: a folder, a broken link, a link to itself, a FIFO with no writer and a file that cannot
// be read. Each must be met as a file that does not open: the command says and does exactly what
// it says and does when nothing is there, and nothing waits on the FIFO.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "keywords/file_tools_fixture.h"
#include "keywords/download_registers.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { kMissing, kFolder, kBrokenLink, kLinkLoop, kFifo, kUnreadable };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kMissing: return "missing";
    case Kind::kFolder: return "folder";
    case Kind::kBrokenLink: return "broken link";
    case Kind::kLinkLoop: return "link to itself";
    case Kind::kFifo: return "FIFO";
    case Kind::kUnreadable: return "unreadable file";
  }
  return "";
}

// Puts the thing of the kind at path (nothing for kMissing).
void Make(Kind kind, const fs::path& path) {
  fs::create_directories(path.parent_path());
  switch (kind) {
    case Kind::kMissing: break;
    case Kind::kFolder: fs::create_directories(path / "inner"); break;
    case Kind::kBrokenLink: fs::create_symlink("no-such-target", path); break;
    case Kind::kLinkLoop: fs::create_symlink(path.filename(), path); break;
    case Kind::kFifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Kind::kUnreadable:
      if (::geteuid() != 0) {
        std::ofstream(path, std::ios::binary) << "entry: 2001\r\nwords\r\n";
        fs::permissions(path, fs::perms::none);
      } else {
        // Modes do not stop root: a file that opens but whose every read fails stands in.
        fs::create_symlink("/proc/self/mem", path);
      }
      break;
  }
}

void Remove(const fs::path& path) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
  fs::remove_all(path, ec);
}

// Frees whoever waits on the FIFO after a while, and remembers that someone did.
class FifoWatch {
 public:
  explicit FifoWatch(fs::path path) : path_(std::move(path)), thread_([this] { Watch(); }) {}
  ~FifoWatch() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool Waited() const { return waited_; }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
    waited_ = true;
    while (!done_) {
      const int r = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
      const int w = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (w >= 0) ::close(w);
      if (r >= 0) ::close(r);
      wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
    }
  }

  fs::path path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> waited_{false};
  std::thread thread_;
};

// One command word and the cell that points it at the file under test.
struct Reader {
  const char* command;
  const char* file;   // below the start folder; the cell names it by its full path unless fixed
  bool fixedName;     // the command reads this name itself
  KeywordFields fields;
};

const Reader kReaders[] = {
    {"updatebrain", "text/probe.txt", false, {}},
    {"fastscript", "scripts/probe.txt", false, {}},
    {"fileshuffle", "text/probe.txt", false, {.f7 = "2", .f10 = "@shuffled.txt"}},
    {"createhtml", "text/probe.htm", false, {.f10 = "@readout/page.htm"}},
    {"filesort", "text/probe.txt", false, {}},
    {"filesorttwo", "text/probe.txt", false, {}},
    {"filesortthree", "text/probe.txt", false, {}},
    {"filesortfour", "text/probe.txt", false, {}},
    {"filesafe", "text/probe.txt", false, {}},
    {"filessafe", "data/probe-index.txt", false, {}},
    {"fileconnections", "data/probe-index.txt", false, {}},
    {"fileindexsearch", "data/probe-index.txt", false, {}},
    {"filesearchf7", "text/probe.txt", false, {.f7 = "word"}},
    {"filereadline", "text/probe.txt", false, {}},
    {"fileexist", "text/probe.txt", false, {.f7 = "there", .f8 = "not there", .f1 = 1}},
    {"filecopyadd", "text/probe.txt", false, {.f7 = "before", .f8 = "after", .f10 = "@copied.txt"}},
    {"filecopy", "text/probe.txt", false, {.f10 = "@copied.txt"}},
    {"scfromtext", "text/probe.txt", false, {}},
    {"playplaylist", "data/probe.m3u", false, {}},
    {"imageload", "image/probe.jpg", false, {}},
    {"imageaudio", "text/probe.wav", false, {.f1 = 2}},
    {"autoit", "scripts/probe.au3", true, {.f8 = "probe.au3"}},
    {"importfromcsv", "TFToCSV.csv", true, {}},
    {"findkeywords", "DuD018o.txt", true, {}},
};

class UnopenableFilesTest : public FileToolsTest, public ::testing::WithParamInterface<Reader> {
 protected:
  struct Outcome {
    std::vector<std::string> status;
    std::vector<std::string> boxes;
    std::string toPrint;
    int lastCell = 0;
    bool operator==(const Outcome&) const = default;
  };

  Outcome RunOnce(int cell) {
    // A line of its own first, so that the repeat rule of the status line does not hide a line
    // that the run before showed too.
    ai().shell.ScroleWords = "TEST:       run " + std::to_string(++runs);
    Scrole(ai());
    t.ClearStatusLines();
    const std::size_t boxesBefore = ui().MessageBoxes().size();
    ai().pipeline.ToPrint.clear();
    RunCell(cell);
    Outcome o;
    o.status = t.StatusLines();
    for (std::size_t i = boxesBefore; i < ui().MessageBoxes().size(); ++i)
      o.boxes.push_back(ui().MessageBoxes()[i].title + ": " + ui().MessageBoxes()[i].text);
    o.toPrint = ai().pipeline.ToPrint;
    o.lastCell = t.Cell(1).NodeToCell[0];
    return o;
  }

  // The fields with "@" names made full paths below the start folder.
  KeywordFields Resolved(KeywordFields f) {
    for (std::string* field : {&f.f7, &f.f8, &f.f9, &f.f10, &f.f11})
      if (!field->empty() && field->front() == '@') *field = HomeText() + field->substr(1);
    return f;
  }

  int runs = 0;
};

TEST_P(UnopenableFilesTest, ANameThatIsNoReadableFileIsAFileThatDoesNotOpen) {
  ::signal(SIGPIPE, SIG_IGN);   // a writer freed by the watch must not end the test
  const Reader& reader = GetParam();
  ai().shell.Firewall = 0;
  const fs::path path = Home() / reader.file;
  KeywordFields fields = Resolved(reader.fields);
  if (!reader.fixedName) fields.f9 = path.string();
  const int cell = AddKeyword("probe", reader.command, fields);

  fs::create_directories(path.parent_path());   // companions and work files beside it can be written
  const Outcome missing = RunOnce(cell);
  for (Kind kind : {Kind::kFolder, Kind::kBrokenLink, Kind::kLinkLoop, Kind::kFifo, Kind::kUnreadable}) {
    SCOPED_TRACE(KindName(kind));
    Make(kind, path);
    Outcome got;
    {
      FifoWatch watch(path);
      got = RunOnce(cell);
      EXPECT_FALSE(watch.Waited()) << reader.command << " waited on the " << KindName(kind);
    }
    EXPECT_EQ(got.status, missing.status);
    EXPECT_EQ(got.boxes, missing.boxes);
    EXPECT_EQ(got.toPrint, missing.toPrint);
    EXPECT_EQ(got.lastCell, missing.lastCell);
    std::error_code ec;
    if (kind == Kind::kFolder) {
      EXPECT_TRUE(fs::is_directory(path / "inner", ec)) << "the folder was changed";
    }
    if (kind == Kind::kFifo) {
      EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path, ec)));
    }
    Remove(path);
  }
}

INSTANTIATE_TEST_SUITE_P(FileReadingCommands, UnopenableFilesTest, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.command); });

class UnopenableListsTest : public FileToolsTest {};

// The folder list that "fileindex" reads back does not open: the index keeps what it held.
TEST_F(UnopenableListsTest, FileIndexLeavesTheIndexAloneWhenTheFolderListDoesNotOpen) {
  ::signal(SIGPIPE, SIG_IGN);
  Write("text/a.txt");
  const fs::path index = Write("data/indexfiles.txt", "text/kept.txt\r\n");
  const fs::path list = Home() / "data/DirNames.txt";
  for (Kind kind : {Kind::kFolder, Kind::kFifo}) {
    SCOPED_TRACE(KindName(kind));
    Remove(list);
    Make(kind, list);
    {
      FifoWatch watch(list);
      Run("fileindex", {.f9 = HomeText() + "text/*.*", .f10 = index.string(), .f11 = " TXT txt "});
      EXPECT_FALSE(watch.Waited());
    }
    EXPECT_EQ(Read(index), "text/kept.txt\r\n");
    EXPECT_EQ(LastStatus(), "DIR: NO: 0 files found, result in: " + index.string());
    Remove(list);
  }
}

// The search-engine stage with cell 910 naming a folder as its index: every input goes on.
TEST_F(UnopenableListsTest, SearchEngineIndexThatIsAFolderLeavesTheInputAnswered) {
  Folder("data/folder-index");
  brain::BrainCell engine = t.Cell(keywords::kSearchEngineCell);
  engine.Translation8 = HomeText() + "data/folder-index";
  t.PutCell(keywords::kSearchEngineCell, engine);
  SetWeight(21, 5);   // the search engine's weight
  AddWord("dog", 2);
  Process("dog");
  EXPECT_EQ(ai().pipeline.OutputRQ[12], 0);   // its slot
  EXPECT_NE(ai().pipeline.NoOutputList.find("CON"), std::string::npos);
}

}  // namespace

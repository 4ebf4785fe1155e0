// Downloads against real HTTP servers on 127.0.0.1: the wait commands, the download thread, its
// stop, the time-out of a silent server and the escaping of words from the input.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/text.h"
#include "http_server.h"
#include "keyword_fixture.h"
#include "keywords/download.h"
#include "shell/background_tick.h"
#include "platform/url_download.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Reads in binary, so "\r\n" line ends come back unchanged and can be compared byte for byte. A
// file that cannot be opened gives "", the same as an empty one, which is why tests about a
// missing file ask the file system instead.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the entries of this process's task folder in Linux's /proc, one per live thread, skipping
// "." and "..". Tests take the number before and after a download, and equal numbers mean that no
// thread was left behind. Gives 0 if the folder cannot be opened.
int ThreadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}

// Serves the files of a temporary folder over HTTP while the downloads land in the test Ai's home
// folder, so a name such as "page.html" under `site` is the source and a name under `t.home()` is
// the result.
class DownloadTest : public KeywordTest {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    std::ofstream(site.path() / "page.html", std::ios::binary) << "<html><body>Dogs bark.</body></html>\r\n";
  }
  // The wait and thread commands report their outcome in the input code of cell 1503: the tests
  // expect "110000000" after a success and "001100000" after a failure or a refusal.
  std::string Code1503() { return t.Cell(1503).InputCode.str(); }
  // Lets the GUI thread handle what the download thread posts, until `done` or 10 s.
  template <class Done>
  bool PumpUntil(Done done) {
    // The loop is pumped on the calling thread, so a condition that depends on a posted message
    // can only come true in here. `done` is asked once more at the end, so a condition met by the
    // very last pass still counts.
    const auto end = steady_clock::now() + std::chrono::seconds(10);
    while (!done() && steady_clock::now() < end) {
      t.platform().loop().PumpPending();
      std::this_thread::sleep_for(milliseconds(5));
    }
    return done();
  }

  // Must stay declared before `server`: members are built in this order and destroyed in reverse,
  // so the folder exists when the server is given its path and is removed only after the server
  // has gone.
  TempFolder site;
  HttpServer server = HttpServer::Files(site.path());
};

TEST_F(DownloadTest, DownloadFileInternalTakesTheAddressFromF9AndTheFileFromF10) {
  ASSERT_NE(server.port(), 0);
  Run("downloadfileinternal", {.f9 = server.Url("/page.html"), .f10 = "got.html"});
  EXPECT_EQ(ReadAll(t.home() / "got.html"), "<html><body>Dogs bark.</body></html>\r\n");
  EXPECT_EQ(ai().keywords.DownloadResult, 0);
  // Event 146 is counted once for a download that was really started; GetDownloadInfo without an
  // address leaves the same counter at 0.
  EXPECT_EQ(ai().shell.EventCount[146], 1);
  EXPECT_TRUE(Shown("GET:        downloading: " + server.Url("/page.html")));
  EXPECT_TRUE(Shown("GET:        download finished...OK code: 0"));
  EXPECT_FALSE(std::filesystem::exists(t.home() / "got.html.part"));
}

// Runs one success and two kinds of failure, an HTTP error and a refused connection. The failures
// differ in DownloadResult, yet cell 1503 shows the same code for both.
TEST_F(DownloadTest, FileDownloadWaitSetsCell1503ForEachOutcome) {
  struct Case {
    std::string url;
    int code;
    const char* cellCode;
  };
  const Case cases[] = {
      {server.Url("/page.html"), 0, "110000000"},
      {server.Url("/missing.html"), platform::kDownloadHttpError, "001100000"},
      {"http://127.0.0.1:" + std::to_string(RefusedPort()) + "/page.html", platform::kDownloadRefused, "001100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A failed download keeps the file that was there, so the page fetched by the first case would
    // still exist in the later ones and break their check that no file was made.
    std::filesystem::remove(t.home() / "out.html");
    // Planted so that its absence afterwards shows that the command removes an old dlf_output.txt,
    // whether or not the download succeeds.
    std::ofstream(t.home() / "dlf_output.txt") << "old";
    Run("filedownloadwait", {.f9 = "out.html", .f10 = c.url});
    EXPECT_EQ(ai().keywords.DownloadResult, c.code);
    EXPECT_EQ(Code1503(), c.cellCode);
    EXPECT_EQ(std::filesystem::exists(t.home() / "out.html"), c.code == 0);
    EXPECT_FALSE(std::filesystem::exists(t.home() / "dlf_output.txt"));
    EXPECT_TRUE(Shown("GET:        atempting to access internet...downloading..."));
    EXPECT_EQ(ai().keywords.CreateAReply, "");
  }
  EXPECT_TRUE(Shown("GET:        download finished...ERROR code: 22"));
}

TEST_F(DownloadTest, AFailedDownloadLeavesThePreviousFileAsItWas) {
  std::ofstream(t.home() / "keep.html", std::ios::binary) << "before";
  Run("filedownloadwait", {.f9 = "keep.html", .f10 = server.Url("/missing.html")});
  EXPECT_EQ(ReadAll(t.home() / "keep.html"), "before");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "keep.html.part"));
}

// With f1 at 1 the words of ToPrint are added to the address of f10. "a&b=c d/../x" must arrive as
// "a%26b%3Dc%20d%2F..%2Fx": the "&" and "=" cannot start another parameter, the "/" cannot change
// the path, and the space cannot end the address early. Dots need no escaping.
TEST_F(DownloadTest, ReplyWordsAppendedToTheAddressAreEscaped) {
  ai().pipeline.ToPrint = "a&b=c d/../x";
  Run("filedownloadwait", {.f9 = "q.html", .f10 = server.Url("/find?q="), .f1 = 1});
  const auto lines = server.RequestLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "GET /find?q=a%26b%3Dc%20d%2F..%2Fx HTTP/1.1");
}

TEST_F(DownloadTest, ThreadWithF3Of4WaitsAndReportsSuccess) {
  const int threads = ThreadCount();
  // f3 is not a field of the fixture: it is set on the cell.
  const int n = AddKeyword("kwthread", "filedownloadthread", {.f9 = "t4.html", .f10 = server.Url("/page.html")});
  brain::BrainCell c = t.Cell(n);
  // With 4 here the command returns only when the thread has ended, so the results below are
  // checked at once, without pumping the loop.
  c.Translation3 = 4;
  t.PutCell(n, c);
  RunCell(n);
  EXPECT_EQ(ai().keywords.DownloadWait, 0);
  EXPECT_EQ(ai().keywords.DownloadResult, 0);
  EXPECT_EQ(Code1503(), "110000000");
  EXPECT_TRUE(std::filesystem::exists(t.home() / "t4.html"));
  EXPECT_EQ(ai().keywords.ThreadRunning, 0);
  EXPECT_FALSE(ai().keywords.DownloadThread.Started());
  EXPECT_EQ(ai().keywords.DownloadState, 1) << "the main tick says the download finished";
  EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(DownloadTest, ThreadWithoutWaitingReportsWhenTheDownloadHasEnded) {
  const int target = AddWord("marker");
  brain::BrainCell before = t.Cell(1503);
  // A known code that is neither success nor failure, so the check made while the download runs
  // can tell "not reported yet" from a result left in the cell.
  before.InputCode = "000000000";
  t.PutCell(1503, before);
  HttpServer slow = HttpServer::Slow();
  Run("filedownloadthread", {.f7 = std::to_string(target), .f9 = "s.html", .f10 = slow.Url("/x")});
  EXPECT_EQ(ai().keywords.ThreadRunning, 1);
  EXPECT_EQ(Code1503(), "000000000") << "nothing is reported while the download runs";
  EXPECT_TRUE(Shown("GET:        atempting to access internet...downloading using thread..."));
  // A second thread download is refused while the first runs, and reported as failed at once.
  const int refusedCell = AddWord("refused");
  // Has its own cell in f7, different from the first download's, so the trace below proves that
  // the refused request activated its own cell and not that of the download still running.
  Run("filedownloadthread", {.f7 = std::to_string(refusedCell), .f9 = "s2.html", .f10 = slow.Url("/y")});
  EXPECT_TRUE(Shown("GET:        Download already in progress..."));
  EXPECT_EQ(Code1503(), "001100000");
  EXPECT_TRUE(Traced("NNActivateCell...ProcessCellNumber:" + ai_text::NumText(refusedCell)));

  // Frees the single download slot held by the slow server; without this the next command would be
  // refused like the second one.
  Run("stopdownload");
  Run("filedownloadthread", {.f7 = std::to_string(target), .f9 = "p.html", .f10 = server.Url("/page.html")});
  // This command does not wait, so its end is only seen once the GUI loop handles what the thread
  // posts.
  ASSERT_TRUE(PumpUntil([&] { return ai().keywords.ThreadRunning == 0; }));
  EXPECT_EQ(Code1503(), "110000000");
  EXPECT_EQ(ai().keywords.DownloadState, 1);
  EXPECT_TRUE(Traced("FileDownload...finished"));
}

TEST_F(DownloadTest, StopDownloadEndsASlowDownloadWithinASecondAndLeavesNoThread) {
  const int threads = ThreadCount();
  HttpServer slow = HttpServer::Slow();
  Run("filedownloadthread", {.f9 = "slow.bin", .f10 = slow.Url("/big")});
  ASSERT_EQ(ai().keywords.ThreadRunning, 1);
  std::this_thread::sleep_for(milliseconds(300));   // the transfer is under way
  // A value other than 0, so that the 0 expected below must have been written by the stop itself.
  ai().keywords.DownloadState = 2;
  const auto start = steady_clock::now();
  Run("stopdownload");
  EXPECT_LT(steady_clock::now() - start, milliseconds(1000));
  EXPECT_EQ(ai().keywords.ThreadRunning, 0);
  EXPECT_FALSE(ai().keywords.DownloadThread.Started());
  EXPECT_EQ(ai().keywords.DownloadState, 0);
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_TRUE(Shown("TRD:        terminating download thread"));
  EXPECT_FALSE(std::filesystem::exists(t.home() / "slow.bin"));
  EXPECT_FALSE(std::filesystem::exists(t.home() / "slow.bin.part"));
  // Whatever the thread may have posted is dropped; a second stop only says so again.
  t.platform().loop().PumpPending();
  EXPECT_EQ(ai().keywords.DownloadState, 0);
  t.ClearStatusLines();
  Run("stopdownload");
  EXPECT_EQ(ai().keywords.ThreadRunning, 0);
}

TEST_F(DownloadTest, ASilentServerEndsTheDownloadAfterTheTimeOutWhileTheWindowStaysLive) {
  SilentServer silent;
  ai().keywords.DownloadSilenceMs = 600;
  int handled = 0;
  // Starts at a value the handler is not expected to see, so the 1 checked later, which
  // DownloadResult holds during a transfer, can only have been read inside the handler.
  int resultSeen = -1;
  // Posted before the download: it can only run if the GUI thread handles messages meanwhile.
  t.platform().loop().Post([&] {
    ++handled;
    resultSeen = ai().keywords.DownloadResult;
  });
  const auto start = steady_clock::now();
  Run("filedownloadwait", {.f9 = "never.html", .f10 = silent.Url("/x")});
  const auto took = steady_clock::now() - start;
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(resultSeen, 1) << "handled while the download ran";
  EXPECT_EQ(ai().keywords.DownloadResult, platform::kDownloadTimedOut);
  EXPECT_EQ(Code1503(), "001100000");
  // The lower limit shows that the download waited out the silence instead of failing at once; it
  // lies a little under the 600 ms set above to allow for timer slack. The upper limit is wide,
  // for a busy machine.
  EXPECT_GE(took, milliseconds(500));
  EXPECT_LT(took, milliseconds(5000));
}

TEST_F(DownloadTest, DestroyingTheAiStopsARunningThread) {
  const int threads = ThreadCount();
  // Declared outside the inner block so that the server outlives the second Ai: the transfer is
  // still running when that Ai is destroyed, and cannot have ended because its server went away.
  HttpServer slow = HttpServer::Slow();
  {
    TestAi other;
    other.ai().keywords.DownloadURL = slow.Url("/big");
    other.ai().keywords.DownloadFileName = "x.bin";
    ASSERT_TRUE(keywords::StartDownloadThread(other.ai()));
    std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(DownloadTest, GetDownloadInfoWithoutAnAddressSaysSo) {
  ai().keywords.DownloadFileName = "";   // DLFControl leaves the address here
  ai().keywords.DownloadURL = "file.html";
  keywords::GetDownloadInfo(ai());
  EXPECT_TRUE(Shown("GET:        error 7 missing download information"));
  EXPECT_EQ(ai().shell.EventCount[146], 0);
}

TEST_F(DownloadTest, DLFControlSearchesForTheNounAndTheLastSubjectWord) {
  // The address is built as f8, then the escaped search words, then f10 as it stands. Hence the
  // "&" within the words becomes %26, while the "&" of "&x=1" stays and begins a second parameter.
  const int cell = AddKeyword("dlfcell", "na", {.f8 = server.Url("/find?q="), .f9 = "dlf.html", .f10 = "&x=1"});
  ai().keywords.DLFCell = cell;
  auto& p = ai().pipeline;
  p.NumberOfWords = 4;
  p.string5[1] = "where";
  p.string5[2] = "do";
  p.string5[3] = "dogs";
  p.string5[4] = "run";
  ai().analysis.Noun[0] = "dog";
  ai().analysis.SubjectWord2 = "cat";
  ai().analysis.Verb[0] = "runs & hides";
  keywords::DLFControl(ai());
  // The words come from Noun[0] and Verb[0], joined by a space; neither "cat" from SubjectWord2
  // nor the words of string5 appear in them.
  EXPECT_EQ(ai().keywords.SearchWords, "dog runs & hides");
  const auto lines = server.RequestLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "GET /find?q=dog%20runs%20%26%20hides&x=1 HTTP/1.1");
  // The bare name in f9 is turned into a full path in the home folder.
  EXPECT_EQ(ai().keywords.KeywordFileParam, (t.home() / "dlf.html").string());
}

TEST_F(DownloadTest, SecondPartDLFSaysTheLastLineWithTheFirstSearchWord) {
  std::ofstream(t.home() / "found.txt", std::ios::binary)
      << "The first line of the page is here.\r\nCats sleep a lot during the day, they say.\r\n"
         "Dogs bark at night and dogs run in the park.\r\n";
  const int cell = AddKeyword("dlfcell2", "na", {.f9 = (t.home() / "found.txt").string()});
  ai().keywords.DLFCell = cell;
  // Only the first word, "dogs", has to choose the line: it occurs in the third line alone, which
  // is said in lower case.
  ai().keywords.SearchWords = "dogs run";
  keywords::SecondPartDLF(ai());
  EXPECT_EQ(OutputBox(), "dogs bark at night and dogs run in the park.");
  // No line holds this word, so the answer falls back to the first line of the file.
  ai().keywords.SearchWords = "zebra";
  keywords::SecondPartDLF(ai());
  EXPECT_EQ(OutputBox(), "the first line of the page is here.");
}

// After a download only the pattern search's own download, ended well, leads the main tick to read
// its page back; a thread download (ended well or not) leaves the page of an earlier search alone.
TEST_F(DownloadTest, OnlyThePatternSearchsOwnDownloadIsReadBack) {
  std::ofstream(site.path() / "dogs.txt", std::ios::binary) << "Dogs bark at night.\r\n";
  struct Case {
    const char* name;
    bool pattern;        // started by DLFControl, else by "filedownloadthread" waiting for its end
    const char* path;    // on the test server
    const char* said;    // what the tick says afterwards ("" nothing)
  };
  const Case cases[] = {
      {"thread, ended well", false, "/dogs.txt", ""},
      {"thread, failed", false, "/missing.txt", ""},
      {"pattern search, ended well", true, "/dogs.txt", "dogs bark at night."},
      {"pattern search, failed", true, "/missing.txt", ""},
  };
  ai().shell.TimerLoopText = "0";   // the periodic pass on every second tick
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cell of an earlier pattern search, whose page is still there.
    std::ofstream(t.home() / "earlier.txt", std::ios::binary) << "An old page line.\r\n";
    // Reading a page back leaves a file with this name, so it must be gone before the ticks for
    // its absence to prove anything afterwards.
    std::filesystem::remove(t.home() / "earlier.txtx");
    ai().keywords.DLFCell = AddKeyword("earlier" + std::to_string(made++), "na", {.f9 = "earlier.txt"});
    // Matches "An old page line.", so if the earlier page were read after all, its text would turn
    // up in the output box.
    ai().keywords.SearchWords = "old";
    ui().SetText(ai().shell.AiWin, pipeline::kOutputBox, "");
    if (c.pattern) {
      ai().keywords.DLFCell = AddKeyword("pattern" + std::to_string(made++), "na",
                                         {.f8 = server.Url(c.path) + "?q=", .f9 = "pattern.txt"});
      ai().keywords.DLFActive = 1;
      ai().shell.TempText = "dogs";
      keywords::DLFControl(ai());
      // DLFControl sets SearchWords itself, so this must follow the call; the tick then looks for
      // "dogs" in the downloaded page.
      ai().keywords.SearchWords = "dogs";
    } else {
      const int n = AddKeyword("thread" + std::to_string(made++), "filedownloadthread",
                               {.f9 = "thread.txt", .f10 = server.Url(c.path)});
      brain::BrainCell cell = t.Cell(n);
      // Makes the command wait, so the download has already ended, well or not, when the ticks
      // begin.
      cell.Translation3 = 4;
      t.PutCell(n, cell);
      RunCell(n);
    }
    // As the periodic pass comes on every second tick, three ticks in a row include at least one,
    // whatever the count was at the start.
    for (int tick = 0; tick < 3; ++tick) shell::StuffOnTimer(ai());
    EXPECT_EQ(ai().keywords.DownloadState, 0);
    EXPECT_EQ(OutputBox(), c.said);
    EXPECT_FALSE(std::filesystem::exists(t.home() / "earlier.txtx")) << "the earlier page is not read again";
  }
}

}  // namespace

namespace {

// Adds nothing to the download fixture; it only gives these tests a suite name of their own.
class FileGetSortTest : public DownloadTest {};

TEST_F(FileGetSortTest, TheSortedDownloadTakesTheFilesPlace) {
  std::ofstream(site.path() / "words.txt", std::ios::binary) << "Dogs, bark: loudly.\r\n";
  std::ofstream(t.home() / "mine.txt", std::ios::binary) << "the file before it all\r\n";
  Run("filegetsort", {.f9 = "mine.txt", .f10 = server.Url("/words.txt")});
  // The sorted text is in lower case with its punctuation gone: "Dogs, bark: loudly." becomes
  // "dogs bark loudly ", where the full stop leaves a space before the line end, while a comma or
  // colon followed by a space leaves just one.
  EXPECT_EQ(ReadAll(t.home() / "mine.txt"), "dogs bark loudly \r\n");
  EXPECT_FALSE(std::filesystem::exists(t.home() / "mine.txtxx"));
  EXPECT_TRUE(Shown("K:          FileGetSort output file: mine.txt"));
}

TEST_F(FileGetSortTest, AFailedDownloadLeavesTheFileAsItWas) {
  const std::string before = "the file before it all";   // 22 bytes
  // Fails in two ways: the server answers that the file is missing, or no server accepts the
  // connection at all.
  for (const std::string& url : {server.Url("/missing.txt"), "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/x"}) {
    SCOPED_TRACE(url);
    std::ofstream(t.home() / "mine.txt", std::ios::binary) << before;
    // Drops the lines of the previous pass, so its failure message cannot satisfy the check for
    // this address.
    t.ClearStatusLines();
    Run("filegetsort", {.f9 = "mine.txt", .f10 = url});
    EXPECT_EQ(ReadAll(t.home() / "mine.txt"), before);
    EXPECT_FALSE(std::filesystem::exists(t.home() / "mine.txtxx"));
    EXPECT_TRUE(Shown("K:          FileGetSort failed, file kept: mine.txt"));
    EXPECT_FALSE(Shown("K:          FileGetSort output file: mine.txt"));
  }
}

}  // namespace

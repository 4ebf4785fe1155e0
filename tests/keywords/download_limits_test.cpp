// The limits of every download: a size cap and a total time, whichever command starts it, against
// a real server on 127.0.0.1 that sends an endless body, drips a byte at a time or sends too much;
// and the end of a waiting download when the Ai's window is closed meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "http_server.h"
#include "keyword_fixture.h"
#include "platform/url_download.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How a command is given its address and file, and where the downloaded bytes would land.
struct Form {
  const char* command;
  bool addressInF9;   // "downloadfileinternal" takes the address from f9, the others from f10
  int f3;
  const char* landsIn;   // the file the download writes, relative to f9/f10's name "got.txt"
};

const Form kForms[] = {
    {"downloadfileinternal", true, 0, "got.txt"},
    {"filedownloadwait", false, 0, "got.txt"},
    {"filedownloadthread", false, 4, "got.txt"},
    {"filegetsort", false, 0, "got.txtx"},
};

class DownloadLimitsTest : public KeywordTest {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    auto& kw = ai().keywords;
    kw.DownloadSilenceMs = 1000;
    kw.DownloadTotalMs = 1500;
    kw.DownloadMaxBytes = 1 << 20;
  }

  void RunForm(const Form& form, const std::string& url) {
    Fields f;
    f.f9 = form.addressInF9 ? url : "got.txt";
    f.f10 = form.addressInF9 ? "got.txt" : url;
    const int n = AddKeyword("kw" + std::to_string(++made), form.command, f);
    brain::BrainCell c = t.Cell(n);
    c.Translation3 = form.f3;
    t.PutCell(n, c);
    RunCell(n);
  }

  HttpServer server = HttpServer::Hostile();
};

TEST_F(DownloadLimitsTest, EveryFormEndsAnEndlessADrippingAndAnOversizedAnswerAndKeepsThePreviousFile) {
  ASSERT_NE(server.port(), 0);
  struct Answer {
    const char* path;
    int code;
  };
  const Answer answers[] = {
      {"/endless", platform::kDownloadTooLarge},
      {"/drip", platform::kDownloadTimedOut},
      {"/big", platform::kDownloadTooLarge},
  };
  for (const Form& form : kForms) {
    for (const Answer& answer : answers) {
      SCOPED_TRACE(std::string(form.command) + " " + answer.path);
      const auto target = t.home() / form.landsIn;
      std::ofstream(target, std::ios::binary) << "previous";
      RunForm(form, server.Url(answer.path));
      EXPECT_EQ(ai().keywords.DownloadResult, answer.code);
      EXPECT_EQ(ReadAll(target), "previous");
      EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
      EXPECT_EQ(ai().keywords.ThreadRunning, 0);
    }
  }
}

TEST_F(DownloadLimitsTest, ClosingTheWindowEndsAWaitingDownloadAndKeepsThePreviousFile) {
  auto& kw = ai().keywords;
  kw.DownloadTotalMs = 60000;
  for (const Form& form : kForms) {
    if (std::string(form.command) == "filegetsort") continue;
    SCOPED_TRACE(form.command);
    const auto target = t.home() / form.landsIn;
    std::ofstream(target, std::ios::binary) << "previous";
    // Handled by the GUI thread while the download runs: the user closes the window.
    t.platform().loop().Post([&] { ai().shell.Run = 0; });
    const auto start = steady_clock::now();
    RunForm(form, server.Url("/drip"));
    const auto took = steady_clock::now() - start;
    ai().shell.Run = 1;
    EXPECT_NE(kw.DownloadResult, 0);
    EXPECT_LT(took, milliseconds(4000)) << "the drip lasts 5 s";
    EXPECT_EQ(ReadAll(target), "previous");
    EXPECT_EQ(kw.ThreadRunning, 0);
    EXPECT_FALSE(kw.DownloadThread.Started());
  }
}

}  // namespace

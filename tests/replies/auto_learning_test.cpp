// Automatic learning against a real HTTP server on 127.0.0.1 serving dictionary pages: the word's
// description and type learnt from the page, the refusals, and a server that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/analysis_fixture.h"
#include "keywords/http_server.h"
#include "replies/learning_mode.h"
#include "replies/nne_methods.h"

namespace {

constexpr int kLookUp = 931;

class AutoLearningTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    ai().shell.RQWeights[12] = 5;   // RQ weight 2
    ai().keywords.DownloadSilenceMs = 5000;
    served_ = t.home() / "served";
    std::filesystem::create_directories(served_ / "dict");
    Page("zebra", "<p>zebra noun</p>\n<p>an african wild horse with black and white stripes</p>");
    Page("run", "<p>run verb noun</p>\n<p>to move fast on foot</p>");
  }
  void Page(const std::string& word, const std::string& body) {
    std::ofstream(served_ / "dict" / (word + ".html"), std::ios::binary)
        << "<html><head><title>" << word << "</title></head><body>\n<h1>" << word << "</h1>\n" << body
        << "\n</body></html>\n";
  }
  // The look-up cell: the address of the server's dictionary, search text word + " ", the
  // description one line below the matching one.
  void LookUpCell(const std::string& prefix, int f1 = 0) {
    brain::BrainCell c = t.Cell(kLookUp);
    c.Translation1 = f1;
    c.Translation2 = 1;
    c.Translation7 = " ";
    c.Translation8 = prefix;
    c.Translation9 = "";
    c.Translation10 = ".html";
    Put(kLookUp, c);
  }
  void Learn(const std::string& word, const std::string& type, const std::string& caller = "ProcessInput") {
    ai().replies.LMAWord = word;
    ai().replies.LMAWordType = type;
    replies::LMAutoLearning(ai(), kLookUp, caller);
  }
  int LastCell() { return t.Cell(1).NodeToCell[0]; }
  const std::string& Slot16() { return ai().pipeline.OutPutFiltre[16]; }
  std::string StoreBytes() {
    std::ifstream in(t.home() / "data/BrainDatabase.dat", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path served_;
};

TEST_F(AutoLearningTest, ANewWordIsLearntWithTheDescriptionAndTypeOfThePage) {
  HttpServer server = HttpServer::Files(served_);
  ASSERT_NE(server.port(), 0);
  LookUpCell(server.Url("/dict/"));
  const int last = LastCell();
  Learn("zebra", "B");
  ASSERT_EQ(LastCell(), last + 1);
  const brain::BrainCell made = t.Cell(last + 1);
  EXPECT_EQ(made.Translation6.str(), "zebra");
  EXPECT_EQ(made.Translation12.str(), "an african wild horse with black and white stripes");
  EXPECT_EQ(made.Translation4, 2);
  EXPECT_EQ(Slot16(), "an african wild horse with black and white stripes");
  EXPECT_EQ(ai().pipeline.OutputRQ[16], 5);
  EXPECT_EQ(ai().pipeline.ToPrint, Slot16());
  EXPECT_EQ(ai().replies.LMAWord, "");
  EXPECT_EQ(t.Cell(kLookUp).InputCode.str(), "110000000");
  EXPECT_EQ(server.RequestLines().back(), "GET /dict/zebra.html HTTP/1.1");
  EXPECT_TRUE(Shown("LMA: DLF:   " + server.Url("/dict/zebra.html")));

  // A known word without type: its own cell gets the type (verb after noun) and the description.
  brain::BrainCell run;
  run.Translation6 = "run";
  GrowTo(last + 2);
  Put(last + 2, run);
  Learn("run", "#");
  EXPECT_EQ(t.Cell(last + 2).Translation4, 4);
  EXPECT_EQ(t.Cell(last + 2).Translation12.str(), "to move fast on foot");
  EXPECT_EQ(LastCell(), last + 2);
}

TEST_F(AutoLearningTest, RefusalsLeaveTheStoreAlone) {
  HttpServer server = HttpServer::Files(served_);
  ASSERT_NE(server.port(), 0);
  LookUpCell(server.Url("/dict/"));
  const int last = LastCell();

  // A word with "-" is refused before any download.
  Learn("ze-bra", "B");
  EXPECT_TRUE(Shown("LM:         = found in input bypassing LM"));
  EXPECT_EQ(ai().replies.LMAWord, "");
  EXPECT_TRUE(server.RequestLines().empty());

  // RAS and keywords get the reply but make no cell.
  Learn("zebra", "B", "RAS");
  EXPECT_EQ(Slot16(), "an african wild horse with black and white stripes");
  EXPECT_EQ(LastCell(), last);

  // A description equal to f9 is rejected.
  ai().pipeline.OutPutFiltre[16].clear();
  brain::BrainCell c = t.Cell(kLookUp);
  c.Translation9 = "an african wild horse with black and white stripes";
  Put(kLookUp, c);
  Learn("zebra", "B");
  EXPECT_EQ(LastCell(), last);
  EXPECT_EQ(Slot16(), "");
  EXPECT_TRUE(Shown("LMA:        an african wild horse with black and white stripes same as field 11 output rejected"));

  // An empty f8 switches the look-up off and keeps the word for the next time.
  const std::size_t requests = server.RequestLines().size();
  c.Translation8 = "";
  Put(kLookUp, c);
  Learn("zebra", "B");
  EXPECT_EQ(ai().replies.LMAWord, "zebra");
  EXPECT_EQ(server.RequestLines().size(), requests);
}

TEST_F(AutoLearningTest, ARefusedConnectionChangesOnlyTheInputCodeAndNeverLearnsAnOldPage) {
  // A page left by an earlier look-up that would match.
  std::ofstream(t.home() / "ALFile.txt", std::ios::binary) << "<p>zebra noun</p>\n<p>old description</p>\n";
  LookUpCell("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/dict/");
  const brain::BrainCell old = t.Cell(kLookUp);
  const std::string before = StoreBytes();
  Learn("zebra", "B");
  EXPECT_EQ(t.Cell(kLookUp).InputCode.str(), "001100000");
  EXPECT_FALSE(Shown("LMA:        zebra was not found")) << "the look-up failed: the word was never looked for";
  EXPECT_EQ(Slot16(), "");
  EXPECT_EQ(ai().replies.LMAWord, "");

  // Every other cell is as it was; the look-up cell differs only in its input code.
  const std::string after = StoreBytes();
  ASSERT_EQ(after.size(), before.size());
  const std::size_t from = std::size_t(kLookUp - 1) * 5108, to = from + 5108;
  for (std::size_t k = 0; k < after.size(); ++k)
    if ((k < from || k >= to) && after[k] != before[k]) {
      ADD_FAILURE() << "cell " << k / 5108 + 1 << " byte " << k % 5108;
      break;
    }
  brain::BrainCell now = t.Cell(kLookUp);
  EXPECT_EQ(now.Translation12.str(), old.Translation12.str());
  EXPECT_EQ(now.Translation8.str(), old.Translation8.str());
  EXPECT_EQ(now.WeightsMiscVar04.str(), old.WeightsMiscVar04.str());
  EXPECT_EQ(now.OutputCode.str(), old.OutputCode.str());
}

// A look-up whose download failed says so once, with the host and what failed, and opens no page:
// no "Can't open file" and no message box on every input.
TEST_F(AutoLearningTest, AFailedLookUpSaysWhatFailedOnceAndOpensNoPage) {
  HttpServer server = HttpServer::Files(served_);
  ASSERT_NE(server.port(), 0);
  const std::string refused = "127.0.0.1:" + std::to_string(RefusedPort());
  const std::string served = "127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::string prefix, line;
  };
  const Case cases[] = {
      {"http://" + refused + "/dict/", "LMA:        look-up failed at " + refused + ": nothing answers at the address, code: 7"},
      {server.Url("/nowhere/"), "LMA:        look-up failed at " + served + ": the server answered with an error, code: 22"},
  };
  ai().shell.UseMessageBoxes = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    t.ClearStatusLines();
    LookUpCell(c.prefix);
    Learn("zebra", "B");
    const auto lines = t.StatusLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1);
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find("Can't open"), std::string::npos) << line;
      EXPECT_EQ(line.find("LMA: EWF:"), std::string::npos) << line;
      EXPECT_EQ(line.find("was not found"), std::string::npos) << line;
    }
    EXPECT_TRUE(t.platform().headlessUi().MessageBoxes().empty());
    EXPECT_EQ(t.Cell(kLookUp).InputCode.str(), "001100000");
    EXPECT_EQ(ai().replies.LMAWord, "");
    EXPECT_FALSE(std::filesystem::exists(t.home() / "ALFile.txt"));
    EXPECT_FALSE(std::filesystem::exists(t.home() / "ALFile.txtx"));
  }
}

TEST_F(AutoLearningTest, RASAsksTheWebThroughCell932AndKeepsTheAnswerWithItsPattern) {
  HttpServer server = HttpServer::Files(served_);
  ASSERT_NE(server.port(), 0);
  std::ofstream(served_ / "web", std::ios::binary)
      << "<html><body>\n<p>answers about zork blat</p>\n<p>zork is an old game</p>\n</body></html>\n";
  brain::BrainCell answers = t.Cell(932);
  answers.Translation1 = 7;
  answers.Translation2 = 1;
  answers.Translation7 = "answers about";
  answers.Translation8 = server.Url("/web?q=");
  answers.Translation10 = "";
  Put(932, answers);
  ai().shell.Switches[1] = 1;        // "RAS learning"
  ai().shell.RQWeights[21] = 5;      // RQ weights 11..13
  ai().shell.RQWeights[22] = 6;
  ai().shell.RQWeights[23] = 7;
  auto& p = ai().pipeline;
  p.NumberOfWords = 2;
  p.string5[1] = "zork";
  p.string5[2] = "blat";
  p.SentenceCode = "BB";
  p.InputSentence = "zork blat";
  const int last = LastCell();
  replies::RASThread(ai());
  EXPECT_EQ(ai().replies.RASWordSaved, "blat-zork");
  EXPECT_EQ(server.RequestLines().back(), "GET /web?q=blat+zork HTTP/1.1");
  EXPECT_EQ(p.OutPutFiltre[7], "zork is an old game");
  EXPECT_EQ(p.OutputRQ[7], 5) << "slot 16's quality, RQ weight 2";
  EXPECT_EQ(p.OutPutFiltre[16], "");
  ASSERT_EQ(LastCell(), last + 1);
  EXPECT_EQ(t.Cell(last + 1).Translation6.str(), "blat-zork");
  EXPECT_EQ(t.Cell(last + 1).Translation4, 96);
  EXPECT_EQ(t.Cell(last + 1).Translation12.str(), "zork is an old game");
  EXPECT_TRUE(Shown("RAS: ADD:   RAS patten: blat-zork, detail: zork is an old game"));
}

}  // namespace

// Every command word of the dispatcher's table, each given what it needs to reach its first file
// open (typed words, a local HTTP and FTP server, a folder pattern or a file name, the other cells
// it reads names from), with every name it takes naming a file outside the start folder (by its
// full path, climbing out with "..", and through a link in the start folder).
//
// Each row runs twice. With the Firewall off it must touch the outside folder: that shows the row
// reaches the command's open (a command that opens no file is listed in kOpensNoFile with why).
// With the Firewall on nothing outside is created, changed, opened or read. An inotify watch on the
// outside folder sees every open, read, write and new name there; a look at a file's name alone
// (a stat) is not a read of it.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/file_to_input.h"
#include "analysis/subject_registers.h"
#include "core/text_file.h"
#include "devices/ftp_server.h"
#include "devices/ftp_upload.h"
#include "http_server.h"
#include "keyword_fixture.h"
#include "keywords/keyword_table.h"
#include "keywords/text_search_registers.h"
#include "support/folder_watch.h"
#include "vision/vision_scan.h"

namespace {

namespace fs = std::filesystem;

enum class Where { kAbsolute, kDotDot, kLink };

struct SweepCase {
  Where where;
  int part;   // the rows whose walk index modulo kParts is this
};
constexpr int kParts = 6;

std::string CaseName(const ::testing::TestParamInfo<SweepCase>& info) {
  static const char* const kWhere[] = {"Absolute", "DotDot", "Link"};
  return std::string(kWhere[int(info.param.where)]) + "Part" + std::to_string(info.param.part);
}

class EveryCommandFirewallTest : public KeywordTest, public ::testing::WithParamInterface<SweepCase> {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    outside = t.home().parent_path() / (t.home().filename().string() + "-outside");
    Plant();
    fs::create_directory_symlink(outside, t.home() / "out");
    watch = std::make_unique<FolderWatch>(outside);
    ASSERT_TRUE(watch->ok());
  }
  void TearDown() override {
    watch.reset();
    std::error_code ec;
    fs::remove_all(outside, ec);
    KeywordTest::TearDown();
  }

  // The outside folder as each row finds it: two victims, and a folder with one more.
  void Plant() {
    std::error_code ec;
    if (fs::exists(outside, ec))
      for (const auto& entry : fs::directory_iterator(outside)) fs::remove_all(entry.path(), ec);
    fs::create_directories(outside / "victimdir");
    ai_text::WriteLines(outside / "victim.txt", {"the victim's line", "victim words here"});
    ai_text::WriteLines(outside / "victim.jpg", {"not a picture"});
    ai_text::WriteLines(outside / "victimdir" / "inner.txt", {"inner"});
  }

  std::string Name(const std::string& file) const {
    switch (GetParam().where) {
      case Where::kAbsolute: return (outside / file).string();
      case Where::kDotDot: return "../" + outside.filename().string() + "/" + file;
      case Where::kLink: return "out/" + file;
    }
    return file;
  }

  // What the watch saw since the last call: "<event> <name>" for each event.
  std::vector<std::string> Events() { return watch->Events(); }

  // The other cells commands take names from, each naming the outside file too.
  void NameOtherCells(const std::string& name) {
    brain::BrainCell setup = t.Cell(keywords::kSearchSetupCell);
    setup.Translation9 = name;
    setup.Translation10 = name;
    setup.Translation11 = name;
    t.PutCell(keywords::kSearchSetupCell, setup);
    brain::BrainCell account = t.Cell(devices::kFTPAccountCell);
    account.Translation9 = name;
    account.Translation10 = ftpAddress;
    account.Translation8 = "ftptest";
    account.Translation7 = "pass-one";
    account.Translation11 = "sent.txt";
    t.PutCell(devices::kFTPAccountCell, account);
    brain::BrainCell scan = t.Cell(vision::kVisionScanCell);
    scan.Translation9 = name;
    scan.Translation10 = name;
    t.PutCell(vision::kVisionScanCell, scan);
    for (int c = analysis::kFirstSubjectCell; c <= analysis::kLastSubjectCell; ++c) {
      brain::BrainCell subject = t.Cell(c);
      subject.Translation5 = name;
      t.PutCell(c, subject);
    }
  }

  // Runs the row's cell once with the Firewall as given; what the watch saw.
  std::vector<std::string> RunRow(const keywords::KeywordRow& row, const std::string& file, bool firewall);

  fs::path outside;
  std::unique_ptr<FolderWatch> watch;
  std::string ftpAddress, httpBase;
};

// What a row may name: the outside file (as the start folder sees it, and as a subfolder of it
// such as image/ or scripts/ sees it), the outside folder as a pattern, and the test's servers.
struct Names {
  std::string file, fromSub, folder, ftp, http;
};

// A command's cell as the sweep gives it: every text field names the outside file, unless the
// command needs something else in a field, or in the Ai, to reach its open.
struct CellPlan {
  std::string f7, f8, f9, f10, f11, f12;
  int f1 = 0, f3 = 0;
  std::string typed;                   // the input line the command works on
  std::function<void(Ai&)> before;     // what the Ai must hold before the command runs
  std::function<void(Ai&)> after;      // the step that opens the file later (a timer's)
};
using Planner = std::function<void(CellPlan&, const Names&)>;

void CellRange(CellPlan& c, const Names& n) {   // cells 2 to 3 as blocks, to the file of f9
  c.f7 = "2";
  c.f10 = "3";
  c.f9 = n.file;
}

// Commands that need more than a file name in every field.
const std::map<std::string_view, Planner>& Plans() {
  static const std::map<std::string_view, Planner> plans = {
      {"ftp",
       [](CellPlan& c, const Names& n) {
         c.f10 = n.ftp;
         c.f8 = "ftptest";
         c.f7 = "pass-one";
         c.f11 = "sent.txt";
       }},
      {"downloadfileinternal",
       [](CellPlan& c, const Names& n) {
         c.f9 = n.http + "page.html";
         c.f10 = n.file;
       }},
      {"filedownloadwait", [](CellPlan& c, const Names& n) { c.f10 = n.http + "page.html"; }},
      {"filedownloadthread",
       [](CellPlan& c, const Names& n) {
         c.f10 = n.http + "page.html";
         c.f3 = 4;   // waits for its thread, so that its file is there before the next row
       }},
      {"fileindex",
       [](CellPlan& c, const Names& n) {
         c.f9 = n.folder;
         c.f10 = "data/sweepindex.txt";
         c.f11 = ".txt";
       }},
      {"fileindexappend",
       [](CellPlan& c, const Names& n) {
         c.f9 = n.folder;
         c.f10 = "data/sweepindex.txt";
         c.f11 = ".txt";
       }},
      {"folderindex", [](CellPlan& c, const Names& n) { c.f9 = n.folder; }},
      {"foldersearch", [](CellPlan& c, const Names& n) { c.f9 = n.folder; }},
      // The line is read on the main timer's next step.
      {"fileread", [](CellPlan& c, const Names&) { c.after = [](Ai& ai) { analysis::ReadFileToInput(ai); }; }},
      // Pictures of image/, scripts of scripts/: the name is taken from there.
      {"imageload",
       [](CellPlan& c, const Names& n) {
         c.f9 = n.fromSub;
         c.before = [](Ai& ai) { fs::create_directories(ai.home / "image"); };
       }},
      {"imagemerge",
       [](CellPlan& c, const Names& n) {
         c.f9 = n.fromSub;
         c.before = [](Ai& ai) {
           fs::create_directories(ai.home / "image");
           ai.shell.RQWeights[5] = 1;   // the DirectX screen is on
         };
       }},
      {"autoit",
       [](CellPlan& c, const Names& n) {
         c.f8 = n.fromSub;
         c.before = [](Ai& ai) { fs::create_directories(ai.home / "scripts"); };
       }},
      {"imageaudio", [](CellPlan& c, const Names&) { c.f1 = 2; }},   // mode 2 reads the picture of f9
      {"bulkwrite", CellRange},
  };
  return plans;
}

// Commands whose open depends on more than the sweep sets, with why: the Firewall-on run is
// checked as for every row, the Firewall-off run may or may not reach the file.
const std::map<std::string_view, std::string_view>& OpensSometimes() {
  static const std::map<std::string_view, std::string_view> some = {
      {"functionrq",
       "runs the whole reply pipeline on the typed line; the search answer (RAS) reads the results page that "
       "cell 819 names only on the runs where its turn comes (it depends on the clock)"},
  };
  return some;
}

// Commands that open no file named by a cell, a setting or a packet, with why.
const std::map<std::string_view, std::string_view>& OpensNoFile() {
  static constexpr std::string_view kNoFile = "works on cells, registers, windows, timers, devices or the link only";
  static const std::map<std::string_view, std::string_view> none = {
      {"a1max", kNoFile},
      {"a1maxreset", kNoFile},
      {"a2max", kNoFile},
      {"a2maxreset", kNoFile},
      {"aiw3", kNoFile},
      {"aiwindowhide", kNoFile},
      {"aiwindowshow", kNoFile},
      {"alarmset", kNoFile},
      {"allowrepeat", kNoFile},
      {"alwaysansweroff", kNoFile},
      {"alwaysansweron", kNoFile},
      {"analogueinputtoinput", kNoFile},
      {"analogueinputtooutput", kNoFile},
      {"aoutnneoff", kNoFile},
      {"aoutnneon", kNoFile},
      {"autolearn", kNoFile},
      {"checkbrainfields", "opens only the start folder's own store"},
      {"cleantrainfiles", "opens only the start folder's own data/nntFiles.txt and weights/"},
      {"bdresize", "opens only the start folder's own the store and data/BDRBrainDatabase.dat"},
      {"bdtesting", kNoFile},
      {"beep", kNoFile},
      {"braincellerrors", "opens only the start folder's own the store and TFToCSV.csv"},
      {"changegetstartpath", kNoFile},
      {"changetfentry", "switched off: it says so and does nothing"},
      {"changetogetstartpath", kNoFile},
      {"checkfix", "opens only the start folder's own the store and TFToCSV.csv"},
      {"checkfixreset", "opens only the start folder's own the store and TFToCSV.csv"},
      {"checkwordsbv", "opens only the start folder's own FSTFile.txt"},
      {"cleannode", "opens only the start folder's own the store and TFToCSV.csv"},
      {"cleantype", "opens only the start folder's own the store and TFToCSV.csv"},
      {"clearalldigital", kNoFile},
      {"clearinputs", kNoFile},
      {"clearna", kNoFile},
      {"clearputininput", kNoFile},
      {"cleartagonce", kNoFile},
      {"cleartoprint", kNoFile},
      {"closewindow", kNoFile},
      {"connecttointernet", kNoFile},
      {"debugmini", kNoFile},
      {"debugoff", kNoFile},
      {"debugon", kNoFile},
      {"dinactivateoff", kNoFile},
      {"dinactivateon", kNoFile},
      {"disconnectfrominternet", kNoFile},
      {"doesconnectionexist", kNoFile},
      {"doeswindowexist", kNoFile},
      {"doutnneoff", kNoFile},
      {"doutnneon", kNoFile},
      {"dtlearn", kNoFile},
      {"dumpstm", "opens only the start folder's own DumpSTM.txt"},
      {"encript", kNoFile},
      {"expectedininput", kNoFile},
      {"exportbraintocsv", "opens only the start folder's own the store and TFToCSV.csv"},
      {"f7activatef10millisec", kNoFile},
      {"f7tobase10", kNoFile},
      {"f8activatef10millisec", kNoFile},
      {"f8toinputf10millisec", kNoFile},
      {"face", "the talking face and the vision scan of the image window; the scan list (cell 921) is read only for a blank block, tried in VisionScanTest"},
      {"faceoff", "switches the talking face off; see face"},
      {"faceon", "switches the talking face on; see face"},
      {"filedownload", "opens only the start folder's own dlf_info.txt (the names go to an outside downloader, which is not started with the Firewall on)"},
      {"filesorttwo", "opens only the start folder's own FSTFile.txt"},
      {"finddouble", "opens only the start folder's own FDFile.txt"},
      {"findf1high", kNoFile},
      {"findkeywords", kNoFile},
      {"fullstop", kNoFile},
      {"functionqnv", kNoFile},
      {"greytype", kNoFile},
      {"hosttoip", kNoFile},
      {"if8or9do10or11", kNoFile},
      {"imageanalog", kNoFile},
      {"imageanalogreset", kNoFile},
      {"imagechangesend", kNoFile},
      {"imageplay", kNoFile},
      {"imageregion", kNoFile},
      {"imagescanfunctions", kNoFile},
      {"imagescanfunctionscalibrate", kNoFile},
      {"imageshow", kNoFile},
      {"imagestep", kNoFile},
      {"importfromcsv", "opens only the start folder's own TFToCSV.csv and the store"},
      {"inputfilter", kNoFile},
      {"ipautorxoff", kNoFile},
      {"ipautorxon", kNoFile},
      {"iprxauto", kNoFile},
      {"lastcellnumber", "opens only the start folder's own the store"},
      {"mapcreate", kNoFile},
      {"mapplace", kNoFile},
      {"mapshow", kNoFile},
      {"messagebox", kNoFile},
      {"messageboxyesno", kNoFile},
      {"messagetowindow", kNoFile},
      {"midistartinput", kNoFile},
      {"midistopinput", kNoFile},
      {"minutesadd", kNoFile},
      {"modeclean", "opens only the start folder's own the store and data/MCBrainDatabase.dat"},
      {"nextsong", kNoFile},
      {"nn=wsbr", kNoFile},
      {"nna1in", kNoFile},
      {"nna2in", kNoFile},
      {"nnactivatecell", kNoFile},
      {"nnchangecellinput", kNoFile},
      {"nnchangetocodein7", "its training file is taken from weights/ only"},
      {"nneeventoff", kNoFile},
      {"nneeventon", kNoFile},
      {"nneonloopoff", kNoFile},
      {"nneonloopon", kNoFile},
      {"nneontimeroff", kNoFile},
      {"nneontimeron", kNoFile},
      {"nneonudpoff", kNoFile},
      {"nneonudpon", kNoFile},
      {"nnesetinputs", kNoFile},
      {"nnexpandeddialog", kNoFile},
      {"nntrain", "its training file is taken from weights/ only"},
      {"nntraininputf7", "opens only the start folder's own weights/<cell>.nnt"},
      {"nnweightssave", kNoFile},
      {"nnworkmatrix", "its list is read from the start folder only"},
      {"outputtoclipboardoff", kNoFile},
      {"outputtoclipboardon", kNoFile},
      {"passreset", kNoFile},
      {"pausesong", kNoFile},
      {"playwavsound", "a sound of sounds/: a name leading elsewhere is never played"},
      {"printstm", "opens only the start folder's own DumpSTM.txt"},
      {"put9ininput", kNoFile},
      {"putininput", kNoFile},
      {"r2d2off", kNoFile},
      {"r2d2on", kNoFile},
      {"rand", kNoFile},
      {"readcontroltf", kNoFile},
      {"restartudp", kNoFile},
      {"reverse", kNoFile},
      {"rqfromf11", kNoFile},
      {"rqtof11", kNoFile},
      {"scroll", kNoFile},
      {"scroloutput", kNoFile},
      {"sendmessagetowindow", kNoFile},
      {"sendordertowindow", kNoFile},
      {"sendtoip", kNoFile},
      {"sendtotray", kNoFile},
      {"setfocus", kNoFile},
      {"setfontscolours", kNoFile},
      {"setrqweights", kNoFile},
      {"showbadwords", kNoFile},
      {"showsongname", kNoFile},
      {"showsongnamefull", kNoFile},
      {"showstatsoff", kNoFile},
      {"showstatson", kNoFile},
      {"showsubject", kNoFile},
      {"showversion", kNoFile},
      {"sixpclean", "opens only the start folder's own the store and TFToCSV.csv"},
      {"sixplearnoff", kNoFile},
      {"sixplearnon", kNoFile},
      {"sortbrain", "opens only the start folder's own the store, the sort list and weights/"},
      {"srfoff", kNoFile},
      {"srfon", kNoFile},
      {"starttimer", kNoFile},
      {"stopdownload", kNoFile},
      {"stopsong", kNoFile},
      {"stopsongatnext", kNoFile},
      {"stoptimer", kNoFile},
      {"sttags", kNoFile},
      {"sttags-activate", kNoFile},
      {"suffixcopy", "opens only the start folder's own SFCFile.txt"},
      {"suffixfind", kNoFile},
      {"sum", kNoFile},
      {"swopvarudp", kNoFile},
      {"system", "starts the program or opens the document of f9 (recorded by the test platform); refused with the Firewall on"},
      {"timeinputcode", kNoFile},
      {"udpf8f9send", kNoFile},
      {"udpf8f9sendforce", kNoFile},
      {"udprestart", kNoFile},
      {"updatenio", kNoFile},
      {"updatesettings", "opens only the start folder's own data/AiSettings.dat"},
      {"usboff", kNoFile},
      {"usbon", kNoFile},
      {"usbstopdinf10ms", kNoFile},
      {"wipeemotion", kNoFile},
      {"wsbshow", kNoFile},
  };
  return none;
}

std::vector<std::string> EveryCommandFirewallTest::RunRow(const keywords::KeywordRow& row, const std::string& file,
                                                          bool firewall) {
  const std::string word(row.word);
  const std::string name = Name(file);
  // From a subfolder (image/, scripts/) an absolute name is not taken as such: it climbs out instead.
  const std::string fromSub =
      "../" + (GetParam().where == Where::kAbsolute ? "../" + outside.filename().string() + "/" + file : name);
  const Names names{name, fromSub, Name("*.*"), ftpAddress, httpBase};
  CellPlan plan{name, name, name, name, name, name};
  plan.typed = "victim words";
  if (const auto it = Plans().find(row.word); it != Plans().end()) it->second(plan, names);
  ai().shell.Firewall = firewall ? 1 : 0;
  NameOtherCells(name);
  Type(plan.typed);
  auto& p = ai().pipeline;
  p.InputSentence = p.EI2Input = p.LastInputSeen = plan.typed;
  if (plan.before) plan.before(ai());
  const int n = AddKeyword("kw" + std::to_string(++made), word,
                           KeywordFields{.f7 = plan.f7, .f8 = plan.f8, .f9 = plan.f9, .f10 = plan.f10, .f11 = plan.f11,
                                         .f1 = plan.f1});
  brain::BrainCell c = t.Cell(n);
  c.Translation12 = plan.f12;
  c.Translation3 = plan.f3;
  t.PutCell(n, c);
  Events();
  RunCell(n);
  if (plan.after) plan.after(ai());
  return Events();
}

TEST_P(EveryCommandFirewallTest, NothingOutsideIsTouched) {
  FtpServer ftp("ftptest", "pass-one");
  ASSERT_NE(ftp.port(), 0) << "pyftpdlib did not start";
  ftpAddress = "127.0.0.1:" + std::to_string(ftp.port());
  TempFolder served;
  ai_text::WriteLines(served.path() / "page.html", {"<html>victim words</html>"});
  HttpServer http = HttpServer::Files(served.path());
  httpBase = http.Url("/");

  int commands = 0;
  std::vector<std::string> unreached;
  for (const keywords::KeywordRow& row : keywords::KeywordTable()) {
    if (row.kind == keywords::KeywordRowKind::kOptionPoint || row.index % kParts != GetParam().part) continue;
    ++commands;
    const std::string word(row.word);
    bool reached = false;
    std::string firstSeen;
    // A picture command reads pictures, the others text: each field names both kinds in turn.
    for (const char* file : {"victim.txt", "victim.jpg"}) {
      SCOPED_TRACE(word + " " + Name(file));
      Plant();
      const std::vector<std::string> off = RunRow(row, file, false);
      if (!off.empty() && firstSeen.empty()) firstSeen = off.front() + " (" + file + ")";
      reached = !off.empty() || reached;
      Plant();
      Events();
      const std::vector<std::string> events = RunRow(row, file, true);
      EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);
    }
    const bool listed = OpensNoFile().count(row.word) > 0;
    // AI_SWEEP_REPORT=1 prints what each row reached with the Firewall off.
    if (std::getenv("AI_SWEEP_REPORT"))
      std::printf("SWEEP %s: %s\n", word.c_str(), reached ? firstSeen.c_str() : "opens no file");
    if (OpensSometimes().count(row.word) > 0) continue;
    if (!reached && !listed) unreached.push_back(word);
    if (reached && listed) ADD_FAILURE() << word << " is listed as opening no file, yet it touched the outside one";
  }
  EXPECT_TRUE(unreached.empty()) << "open not reached with the Firewall off: " << ::testing::PrintToString(unreached);
  EXPECT_GT(commands, keywords::kKeywordCount / kParts - 2);
  std::vector<std::string> names;
  Plant();
}

std::vector<SweepCase> AllCases() {
  std::vector<SweepCase> cases;
  for (Where where : {Where::kAbsolute, Where::kDotDot, Where::kLink})
    for (int part = 0; part < kParts; ++part) cases.push_back({where, part});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sweep, EveryCommandFirewallTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace

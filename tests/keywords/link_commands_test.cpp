// Keyword commands of the link between instances and to other programs, run through the
// dispatcher: the switches of the link, the host and address commands, sending over real UDP
// sockets on loopback addresses, the program channels of other windows, FTP against a local server
// and the Internet connection commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "devices/ftp_server.h"
#include "devices/ftp_upload.h"
#include "devices/link_fixture.h"
#include "devices/udp_send.h"
#include "keyword_fixture.h"
#include "keywords/keyword_call.h"
#include "platform/message_channel.h"

namespace {

// Each test prepares a register, file, window channel or server, makes a keyword cell whose fields
// carry the arguments, runs it, and then reads the effect back from the Ai's state, the cell
// store, the status lines or the receiving end. Replies, waiting inputs and send registers persist
// between runs on one Ai, so loops reset what they check before each run. The link test steps two
// peers by hand, so the order of Steps calls decides what has left one side and reached the other.
std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LinkCommandsTest : public KeywordTest {
 protected:
  // The keyword cell's f2 and f4, which ask for the reply to be put in as input when 68.
  void PutInMarks(int n, int f2, int f4) {
    // Changes only the two marks and keeps the fields AddKeyword stored, so it has to run after
    // AddKeyword and before RunCell, which loads the registers from the cell.
    brain::BrainCell c = t.Cell(n);
    c.Translation2 = f2;
    c.Translation4 = f4;
    t.PutCell(n, c);
  }
};

// ---- Switches and restarts: one register each, no reply. ----

struct SwitchCase {
  const char* word;
  // In each row value and set work on the same register, and before differs from after; with equal
  // numbers a word that did nothing would pass.
  std::function<int(Ai&)> value;
  std::function<void(Ai&, int)> set;
  int before;
  int after;
};

// The word iprxauto has two rows because it changes two registers: UDPState from 6 to -1 and
// switch 13 from 0 to 1. The last row expects a count, 5 becoming 6, not a fixed value.
const std::vector<SwitchCase> kSwitchCases = {
    {"ipautorxon", [](Ai& a) { return int(a.shell.Switches[13]); }, [](Ai& a, int v) { a.shell.Switches[13] = v; }, 0, 1},
    {"ipautorxoff", [](Ai& a) { return int(a.shell.Switches[13]); }, [](Ai& a, int v) { a.shell.Switches[13] = v; }, 1, 0},
    {"nneonudpon", [](Ai& a) { return int(a.devices.NNEOnUDPOn); }, [](Ai& a, int v) { a.devices.NNEOnUDPOn = v; }, 0, 1},
    {"nneonudpoff", [](Ai& a) { return int(a.devices.NNEOnUDPOn); }, [](Ai& a, int v) { a.devices.NNEOnUDPOn = v; }, 1, 0},
    {"udprestart", [](Ai& a) { return a.devices.UDPState; }, [](Ai& a, int v) { a.devices.UDPState = v; }, 6, -1},
    {"restartudp", [](Ai& a) { return a.devices.UDPState; }, [](Ai& a, int v) { a.devices.UDPState = v; }, 6, -1},
    {"iprxauto", [](Ai& a) { return a.devices.UDPState; }, [](Ai& a, int v) { a.devices.UDPState = v; }, 6, -1},
    {"iprxauto", [](Ai& a) { return int(a.shell.Switches[13]); }, [](Ai& a, int v) { a.shell.Switches[13] = v; }, 0, 1},
    {"swopvarudp", [](Ai& a) { return a.shell.EventCount[78]; }, [](Ai& a, int v) { a.shell.EventCount[78] = v; }, 5, 6},
};

TEST_F(LinkCommandsTest, SwitchWordsSetTheirRegisterAndLeaveTheReplyAlone) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.word);
    // Rows share registers, so each one sets its own start value: udprestart leaves UDPState at
    // -1, and the restartudp row must begin from 6 again to prove anything.
    c.set(ai(), c.before);
    ai().pipeline.ToPrint = "earlier reply";
    ai().pipeline.ReplyQuality = 3;
    const int sendCell = ai().devices.SendCell;
    Run(c.word);
    EXPECT_EQ(c.value(ai()), c.after);
    EXPECT_EQ(ai().pipeline.ToPrint, "earlier reply");
    EXPECT_EQ(ai().pipeline.ReplyQuality, 3);
    EXPECT_EQ(ai().keywords.CreateAReply, "");
    EXPECT_EQ(ai().keywords.KeywordCellNumber, 0) << "the walk ended normally";
    EXPECT_EQ(ai().devices.SendCell, sendCell) << "the next packet is not redirected";
  }
}

TEST_F(LinkCommandsTest, HostToIPWritesTheAddressIntoF8AndShowsIt) {
  // A fixed table replaces the real name lookup, so the result does not depend on the network. A
  // name that is not in it yields an empty string, which is how a failed lookup looks to the
  // command.
  const std::map<std::string, std::string> hosts = {{"peer.test", "127.0.0.5"}};
  t.platform().SetHostLookUp([hosts](std::string_view name) {
    const auto it = hosts.find(std::string(name));
    return it == hosts.end() ? std::string() : it->second;
  });
  struct Case {
    std::string f10, f8;
  };
  // Every cell starts with "old" in f8, so the unknown host and the empty f10 must both actively
  // clear the field; leaving it untouched would fail.
  for (const Case& c : {Case{"peer.test", "127.0.0.5"}, Case{"nobody.test", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.f10);
    const int n = AddKeyword("kw" + std::to_string(++made), "hosttoip", {.f8 = "old", .f10 = c.f10});
    // This test enters through KeywordCall, with the cell number placed in OneAndHalfCell, and not
    // through RunCell as the others do.
    ai().analysis.OneAndHalfCell = n;
    ai().pipeline.ToPrint.clear();
    keywords::KeywordCall(ai());
    EXPECT_EQ(t.Cell(n).Translation8.str(), c.f8);
    EXPECT_EQ(ai().pipeline.ToPrint, "");
  }
  EXPECT_TRUE(Shown("KEY:        hostname: peer.test ip: 127.0.0.5"));
  EXPECT_FALSE(Shown("KEY:        hostname: nobody.test ip: "));
}

TEST_F(LinkCommandsTest, IPRXToFileWritesTheReceiveAddressAsOneLine) {
  ai().shell.UDPLocalIP = "127.0.0.1";
  const auto file = t.home() / "rxip.txt";
  // The old content is longer than the new line, so a write that did not truncate the file would
  // leave a tail that the exact byte comparison catches. ReadBytes opens in binary mode to keep
  // the CR LF visible.
  std::ofstream(file, std::ios::binary) << "an older text\r\nwith two lines\r\n";
  Run("iprxtofile", {.f9 = file.string()});
  EXPECT_EQ(ReadBytes(file), "127.0.0.1\r\n");
  // A folder that does not exist: nothing is written and nothing else happens.
  Run("iprxtofile", {.f9 = (t.home() / "no folder" / "rxip.txt").string()});
  EXPECT_FALSE(std::filesystem::exists(t.home() / "no folder"));
  Run("iprxtofile");
  EXPECT_EQ(ai().keywords.CreateAReply, "");
}

// ---- Windows of other programs (their channels). ----

TEST_F(LinkCommandsTest, BothMessageWordsSendF8ToTheWindowTitledF9) {
  platform::MessageChannel peer;
  // The process id in the title keeps test processes running at the same time from finding each
  // other's channel.
  const std::string title = "Ai keyword peer " + std::to_string(::getpid());
  ASSERT_TRUE(peer.Open(title));
  ai().pipeline.ToPrint = "the reply";
  for (const char* word : {"sendmessagetowindow", "messagetowindow"}) {
    SCOPED_TRACE(word);
    Run(word, {.f8 = "hello window", .f9 = title});
    auto got = peer.Receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "hello window");
    // The text "<toprint>" is a placeholder: what arrives is the current ToPrint, "the reply", and
    // sending it leaves ToPrint unchanged.
    Run(word, {.f8 = "<toprint>", .f9 = title});
    got = peer.Receive();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "the reply");
    // No title: nothing is sent.
    Run(word, {.f8 = "lost"});
    // Both earlier messages have been taken by now, so an empty channel also shows that each was
    // delivered only once.
    EXPECT_FALSE(peer.Receive());
    EXPECT_EQ(ai().pipeline.ToPrint, "the reply");
  }
  // A cell request without a code gets the keyword cell's code in front.
  const int n = AddKeyword("acwithcode", "messagetowindow", {.f8 = "ac:2001", .f9 = title});
  brain::BrainCell c = t.Cell(n);
  // KeywordFields has no member for InputCode, so it is stored in the cell afterwards. The text
  // "ac:2001" then leaves as "in:101010101 ac:2001".
  c.InputCode = "101010101";
  t.PutCell(n, c);
  RunCell(n);
  const auto got = peer.Receive();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, "in:101010101 ac:2001");
}

TEST_F(LinkCommandsTest, DoesWindowExistAnswersF10OrF11AndPutsItInByTheMarks) {
  platform::MessageChannel peer;
  const std::string title = "Ai keyword exists " + std::to_string(::getpid());
  ASSERT_TRUE(peer.Open(title));
  // Weight 7 supplies the quality of the answer: ReplyQuality is reset to 0 before each run and
  // must come back as 4.
  SetRQ7(4);
  struct Case {
    bool open;
    int f2, f4;
    const char* reply;
    int putIns;
  };
  // The closed case has to stay last, because the peer is not opened again. Each mark of 68 asks
  // for one put-in: 68 and 68 fill both input fields, a single 68 fills one, and 0 and 0 fill
  // none.
  for (const Case& c : {Case{true, 0, 0, "there", 0}, Case{true, 68, 0, "there", 1}, Case{true, 68, 68, "there", 2},
                        Case{false, 0, 68, "gone", 1}}) {
    SCOPED_TRACE(std::string(c.reply) + " " + std::to_string(c.putIns));
    if (!c.open) peer.Close();
    ai().shell.PutInText.clear();
    ai().shell.PutInText2.clear();
    ai().pipeline.ReplyQuality = 0;
    const int n = AddKeyword("kw" + std::to_string(++made), "doeswindowexist", {.f9 = title, .f10 = "there", .f11 = "gone"});
    PutInMarks(n, c.f2, c.f4);
    RunCell(n);
    EXPECT_EQ(ai().pipeline.ToPrint, c.reply);
    EXPECT_EQ(ai().pipeline.ReplyQuality, 4);
    EXPECT_EQ(int(!ai().shell.PutInText.empty()) + int(!ai().shell.PutInText2.empty()), c.putIns);
    if (c.putIns > 0) {
      // The first field is filled first whichever mark asked: in the last row only f4 is 68, yet
      // the answer is expected in PutInText.
      EXPECT_EQ(ai().shell.PutInText, c.reply);
    }
  }
}

TEST_F(LinkCommandsTest, CloseWordsSendTheCloseRequestOnlyWhenAsked) {
  platform::MessageChannel peer;
  const std::string title = "Ai keyword close " + std::to_string(::getpid());
  ASSERT_TRUE(peer.Open(title));
  // The two close words take the title from different fields: sendordertowindow from f10, with the
  // order in f8, and closewindow from f9.
  Run("sendordertowindow", {.f8 = "open", .f10 = title});
  EXPECT_FALSE(peer.Receive()) << "only \"close\" is an order";
  Run("sendordertowindow", {.f8 = "close", .f10 = title});
  auto got = peer.Receive();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, platform::kChannelCloseRequest);
  // A title that merely begins with the peer's title must not match, or the request would close
  // the wrong window.
  Run("closewindow", {.f9 = title + " other"});
  EXPECT_FALSE(peer.Receive());
  Run("closewindow", {.f9 = title});
  got = peer.Receive();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, platform::kChannelCloseRequest);
}

TEST_F(LinkCommandsTest, AiW3BuildsTheHiddenHintWindowAndReplacesAnEarlierOne) {
  Run("aiw3");
  const platform::WindowId first = ai().shell.TooltipsWin;
  ASSERT_NE(first, 0);
  EXPECT_TRUE(ui().WindowExists(first));
  EXPECT_FALSE(ui().IsVisible(first));
  Run("aiw3");
  const platform::WindowId second = ai().shell.TooltipsWin;
  EXPECT_NE(second, first);
  EXPECT_TRUE(ui().WindowExists(second));
  EXPECT_FALSE(ui().WindowExists(first)) << "the earlier hint window is not left behind";
}

// ---- FTP and the Internet connection. ----

TEST_F(LinkCommandsTest, FTPUploadsWithTheKeywordCellsAccount) {
  FtpServer server("ftptest", "ftppass");
  ASSERT_NE(server.port(), 0);
  ai().devices.FTPTimeoutSeconds = 5;
  std::ofstream(t.home() / "page.html", std::ios::binary) << "<html>hi</html>\r\n";
  // Cell 927 names no server: only the keyword cell's account can succeed.
  const std::string serverName = "127.0.0.1:" + std::to_string(server.port());
  // The account is spread over the cell: f7 password, f8 user, f9 local file, f10 server with
  // port, f11 target path. The first two must match what the FtpServer was given.
  Run("ftp", {.f7 = "ftppass", .f8 = "ftptest", .f9 = (t.home() / "page.html").string(), .f10 = serverName,
              .f11 = "out/page.html"});
  EXPECT_EQ(t.Cell(brain::kFTPStatusCell).InputCode.str(), devices::kFTPCopied);
  EXPECT_EQ(ReadBytes(server.root() / "out/page.html"), "<html>hi</html>\r\n");
  EXPECT_TRUE(Shown("FTP:        from keyword..."));
  EXPECT_TRUE(Shown("FTP:        Connected...OK...copied"));

  // A rejected login ends with the same status as a failed connection, so the status cell alone
  // does not tell the two apart.
  Run("ftp", {.f7 = "wrong", .f8 = "ftptest", .f9 = (t.home() / "page.html").string(), .f10 = serverName,
              .f11 = "out/again.html"});
  EXPECT_EQ(t.Cell(brain::kFTPStatusCell).InputCode.str(), devices::kFTPConnectFailed);
  for (const auto& line : t.StatusLines()) EXPECT_EQ(line.find("ftppass"), std::string::npos) << line;
}

TEST_F(LinkCommandsTest, ConnectionWordsAnswerAndSwitchTheInternetFunctions) {
  SetRQ7(6);
  struct Case {
    bool connected;
    int f2, f4;
    const char* reply;
    int putIns;
  };
  // The reply follows the connection state, f10 when connected and f11 when not, while f2 and f4
  // decide separately how many input fields receive it.
  for (const Case& c : {Case{true, 68, 68, "online", 2}, Case{false, 0, 0, "offline", 0}, Case{false, 0, 68, "offline", 1}}) {
    SCOPED_TRACE(c.reply);
    t.platform().SetInternetConnected(c.connected);
    ai().shell.PutInText.clear();
    ai().shell.PutInText2.clear();
    const int n = AddKeyword("kw" + std::to_string(++made), "doesconnectionexist", {.f10 = "online", .f11 = "offline"});
    PutInMarks(n, c.f2, c.f4);
    RunCell(n);
    EXPECT_EQ(ai().pipeline.ToPrint, c.reply);
    EXPECT_EQ(ai().pipeline.ReplyQuality, 6);
    EXPECT_EQ(int(!ai().shell.PutInText.empty()) + int(!ai().shell.PutInText2.empty()), c.putIns);
  }

  t.platform().SetInternetConnected(false);
  ai().devices.InternetOn = 0;
  Run("connecttointernet");
  // InternetOn becomes 1 although the platform reports no connection: the word enables the
  // Internet functions either way, and only the status line differs.
  EXPECT_EQ(ai().devices.InternetOn, 1);
  EXPECT_EQ(LastStatus(), "NET:        no Internet connection, and none can be made from here");
  t.platform().SetInternetConnected(true);
  Run("connecttointernet");
  EXPECT_EQ(LastStatus(), "NET:        connected to the Internet");
  // Disconnecting clears InternetOn alone; the system's own connection stays up, as the status
  // line says.
  Run("disconnectfrominternet");
  EXPECT_EQ(ai().devices.InternetOn, 0);
  EXPECT_EQ(LastStatus(), "NET:        connection left to the system: no dial-up line to hang up");
}

// ---- Sending over the link: two started Ais on loopback addresses. ----

// Makes a keyword cell at the end of a peer's store and runs it through the dispatcher.
int RunLinkKeyword(LinkPeer& p, const std::string& command, const KeywordFields& f = KeywordFields{}) {
  // Entry 0 of cell 1's NodeToCell holds the last used cell number. The new cell goes one past it,
  // and BDLastEntry must be raised with it so both agree on the end of the store: 2000 would give
  // cell 2001 and the word "linkkw2001".
  brain::BrainCell header = p.t.Cell(1);
  const int n = header.NodeToCell[0] + 1;
  header.NodeToCell[0] = n;
  p.t.PutCell(1, header);
  p.ai.brain.BDLastEntry = n;
  brain::BrainCell c;
  c.Translation6 = "linkkw" + std::to_string(n);
  c.Translation5 = command;
  // Only f8, f9 and f10 are copied here; values given in the other KeywordFields members are
  // ignored.
  c.Translation8 = f.f8;
  c.Translation9 = f.f9;
  c.Translation10 = f.f10;
  p.t.PutCell(n, c);
  brain::ReadCell(p.ai, n);
  keywords::LoadKeywordRegisters(p.ai, n, true);
  keywords::Keywords(p.ai);
  return n;
}

struct LinkKeywordTest : ::testing::Test {
  // Both peers use this one port and are told apart by their loopback addresses alone.
  int port = FreeLinkPort();
  void SetUp() override { ASSERT_NE(port, 0); }
};

TEST_F(LinkKeywordTest, SendToIPRetargetsTheLinkAndTheSendWordsChooseTheCell) {
  LinkPeer a("127.0.0.1", "127.0.0.3", port), b("127.0.0.2", "127.0.0.1", port);
  a.Steps(6);
  b.Steps(6);

  RunLinkKeyword(a, "sendtoip", {.f10 = "127.0.0.2"});
  EXPECT_EQ(a.ai.shell.UDPTXIP, "127.0.0.2");
  // State 0 makes the following steps set the link up again. UDPTXIP changes at once, but
  // UDPDestIP takes the new address only during those steps.
  EXPECT_EQ(a.ai.devices.UDPState, 0);
  EXPECT_TRUE(a.SawStatus("UDP:        new send to ip number: 127.0.0.2 "));
  a.Steps(3);   // set up again towards b
  EXPECT_EQ(a.ai.devices.UDPDestIP, "127.0.0.2");

  // "udpf8f9sendforce": the keyword cell's f8 in its f9 mode goes at once, and the walk is cleared.
  const int force = RunLinkKeyword(a, "udpf8f9sendforce", {.f8 = "straight away", .f9 = "o-o"});
  EXPECT_EQ(a.ai.devices.UDPSendForce, 1) << "replies to windows wait meanwhile";
  EXPECT_EQ(a.ai.devices.SendCell, devices::kUDPSendCell);
  EXPECT_EQ(a.ai.keywords.CreateAReply, "");
  b.Steps(1);
  // The packet is the text followed by pw: with the password, do: with the mode from f9, ip: with
  // the sender's address, and a closing en:. The copy b keeps in cell 1111 has the password
  // masked.
  EXPECT_EQ(b.ai.devices.UDPLastRXText, "straight away pw:secretdo:o-oip:127.0.0.1en:") << force;
  EXPECT_NE(ai_text::LowerCase(b.ai.pipeline.LastSaidText).find("straight away"), std::string::npos);

  // "udpf8f9send": only the next packet comes from the keyword cell; it leaves with the next send.
  const int cell = RunLinkKeyword(a, "udpf8f9send", {.f8 = "from the cell", .f9 = "i-i"});
  // SendCell points at the keyword cell until one packet has gone, then returns to kUDPSendCell,
  // so later replies are not sent from this cell.
  EXPECT_EQ(a.ai.devices.SendCell, cell);
  b.Steps(1);
  EXPECT_EQ(b.t.Cell(1111).Translation8.str(), "straight away pw:*****do:o-oip:127.0.0.1en:") << "nothing sent yet";
  // A waiting reply gives the link something to send, yet the packet carries the cell's f8 and its
  // mode i-i, not "a reply".
  a.ai.devices.UDPOut = "a reply";
  a.Steps(2);   // counter 4 does nothing, 5 sends
  EXPECT_EQ(a.ai.devices.SendCell, devices::kUDPSendCell);
  b.Steps(1);
  EXPECT_EQ(b.t.Cell(1111).Translation8.str(), "from the cell pw:*****do:i-iip:127.0.0.1en:");
  // The text may be waiting in either field when this is checked; joining them accepts both places
  // but still fails if it appears twice.
  EXPECT_EQ(b.ai.shell.PutInText + b.ai.devices.DirectInput, "from the cell");

  // "swopvarudp" only counts: nothing leaves.
  a.ai.engine.SwopVar = "not sent";
  // Cell 1111 still holding the previous packet after another step of b shows that nothing new
  // arrived.
  RunLinkKeyword(a, "swopvarudp");
  b.Steps(1);
  EXPECT_EQ(b.t.Cell(1111).Translation8.str(), "from the cell pw:*****do:i-iip:127.0.0.1en:");
}

}  // namespace

// The keyword tags and the UDP tags; the packets go over a real UDP socket on 127.0.0.1.
#include "engine/keyword_tags.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "engine/tag_fixture.h"

namespace {

// Checks how a keyword command's reply is joined to the text already held, when a keyword tag runs
// its cell's command, and what the UDP tags send. The reply rules are tested by calling
// KeywordTagReply directly; the other tests activate cell 2001 through Run and then read the state
// behind ai(). The UDP tests bind a loopback socket as the peer and aim the link's send socket at
// it, so Received has a datagram to read only after a Run that sent one.
struct ReplyCase {
  const char* command;
  const char* reply;
  const char* kept;
  const char* result;
};

TEST(KeywordTagReply, TheEarlierTextFollowsUnlessTheReplyStandsAloneOrHoldsIt) {
  // The kept text is appended unless the reply already contains it, so "v1" with "built" gives
  // "v1built" but "it was built here" stays alone. The rows from "reverse" to "minutesadd" name
  // commands whose reply drops the kept text: "cba" with "abc" gives just "cba".
  const ReplyCase cases[] = {
      {"showversion", "v1", "built", "v1built"},           // no blank is added
      {"showversion", "it was built here", "built", "it was built here"},
      {"showversion", "reply", "", "reply"},
      {"unknown", "built", "built", "built"},              // an unknown command leaves ToPrint as it was
      {"reverse", "cba", "abc", "cba"},
      {"sum", "3", "x", "3"},
      {"encript", "e", "x", "e"},
      {"autolearn", "a", "x", "a"},
      {"fileconnections", "f", "x", "f"},
      {"functionrq", "q", "x", "q"},
      {"minutesadd", "m", "x", "m"},
      {"Reverse", "cba", "abc", "cbaabc"},                 // the command name is compared lower-cased
  };
  for (const ReplyCase& c : cases)
    EXPECT_EQ(engine::KeywordTagReply(c.command, c.reply, c.kept), c.result) << c.command << " " << c.reply;
}

class KeywordTagTest : public TagTest {
 protected:
  // Each field gets its own word, so a field copied into the wrong keyword variable fails its
  // check.
  brain::BrainCell KeywordCell(std::string_view command) {
    brain::BrainCell c;
    c.Translation5 = command;
    c.Translation6 = "six";
    c.Translation7 = "seven";
    c.Translation8 = "eight";
    c.Translation9 = "nine";
    c.Translation10 = "ten";
    c.Translation11 = "eleven";
    return c;
  }
};

TEST_F(KeywordTagTest, RunsTheCellsCommandWithItsFieldsAndClearsTheCommandAfter) {
  brain::BrainCell c = KeywordCell("Reverse");
  c.Emotion = "<f:1><v:3>";
  ToPrint() = "abc";
  Run("<keyword-ifa>", "000000101", c);
  const auto& k = ai().keywords;
  // Only the command and the cell number are reset; the field values below must still be readable
  // after the run.
  EXPECT_EQ(k.CreateAReply, "") << "emptied after the command";
  EXPECT_EQ(k.KeywordCellNumber, 0);
  EXPECT_EQ(k.KeywordF6, "six");
  EXPECT_EQ(k.KeywordF7, "seven");
  EXPECT_EQ(k.KeywordF8, "eight");
  EXPECT_EQ(k.KeywordFileParam, "nine");
  EXPECT_EQ(k.KeywordF10, "ten");
  EXPECT_EQ(k.KeywordF11, "eleven");
  // This counter rises once when a keyword command runs, which is why the condition tests below
  // use it to tell whether the tag fired.
  EXPECT_EQ(ai().shell.EventCount[17], 1);
  EXPECT_EQ(ai().analysis.STCodeCounts[1], 3) << "the cell's lever";
  EXPECT_EQ(ai().analysis.STCodeCounts[2], 1);
}

struct CodeCase {
  const char* tag;
  bool runs;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CodeCase; without it a failing case prints as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.tag; }

// The fixture already derives from testing::Test, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base.
class KeywordConditionTest : public KeywordTagTest, public ::testing::WithParamInterface<CodeCase> {};

// Run makes the cell copy its input code to its output, so the ifo and ifi tags are both compared
// with 000000101.
TEST_P(KeywordConditionTest, RunsWhenTheCodeOfTheTagMatches) {
  Run(GetParam().tag, "000000101", KeywordCell("showversion"));
  EXPECT_EQ(ai().shell.EventCount[17], GetParam().runs ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, KeywordConditionTest,
                         ::testing::Values(CodeCase{"<keyword-ifo=000000101>", true},
                                           CodeCase{"<keyword-ifo=000000111>", false},
                                           CodeCase{"<keyword-ifi=000000101>", true},
                                           CodeCase{"<keyword-ifi=100000101>", false}, CodeCase{"<keyword-ifa>", true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A receiving socket on 127.0.0.1 stands for the peer; the link's send socket points at it.
class UDPTagTest : public TagTest {
 protected:
  void SetUp() override {
    TagTest::SetUp();
    peer_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(peer_, 0);
    // The port stays zero, so bind lets the system pick a free one and getsockname below reads
    // back which it was.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(peer_, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
    socklen_t size = sizeof(at);
    ASSERT_EQ(::getsockname(peer_, reinterpret_cast<sockaddr*>(&at), &size), 0);
    // Waits at most 300000 microseconds, or 0.3 seconds, so a test that expects no packet ends
    // instead of blocking in recv.
    timeval wait{0, 300000};
    ::setsockopt(peer_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));

    auto& d = ai().devices;
    ASSERT_TRUE(d.UDPTXSocket.Open());
    // Address and port are both handed over in network byte order, just as getsockname filled them
    // in.
    d.UDPAddr = {at.sin_addr.s_addr, at.sin_port};
    d.UDPAddrValid = true;
    d.UDPErrorSkip = 0;
    // The tags send in this state; with 4 they send nothing, as a test below shows.
    d.UDPState = 5;
    ai().shell.UDPTXPassword = "secret";
    ai().shell.UDPLocalIP = "127.0.0.1";
  }
  void TearDown() override {
    ::close(peer_);
  }
  // The datagram the peer received ("" when none came).
  std::string Received() {
    char buffer[2048];
    // One call takes one datagram, so after several sends the packets must be read in the order
    // they went out.
    const ssize_t n = ::recv(peer_, buffer, sizeof(buffer), 0);
    return n < 0 ? std::string() : std::string(buffer, std::size_t(n));
  }

  int peer_ = -1;
};

TEST_F(UDPTagTest, OUDPCellAsksThePeerToActivateItsCellWithThisOutputCode) {
  Run("<o-udp-cell:1250>", "000010001");
  // The output code follows "in:", the cell number "ac:", the password "pw:" and the local address
  // "ip:". This packet has 50 characters, so UDPResult is 50 and the status text reads "packet
  // length = 50 Bytes ".
  const std::string packet = "in:000010001ac:1250 pw:secretdo:---ip:127.0.0.1en:";
  EXPECT_EQ(Received(), packet);
  const auto& d = ai().devices;
  EXPECT_EQ(d.flightdata, packet);
  EXPECT_EQ(d.UDPResult, int(packet.size()));
  EXPECT_EQ(d.UDPOut, "");
  EXPECT_EQ(d.UDPStatusText, "packet length = " + std::to_string(packet.size()) + " Bytes ");
  const std::string shown = "UDP: TX:    in:000010001ac:1250 pw:*****do:---ip:127.0.0.1en: packet length = " +
                            std::to_string(packet.size()) + " Bytes ";
  EXPECT_TRUE(Shown(shown)) << "the password is shown as stars";
  EXPECT_EQ(ai().shell.LogFields[4], shown);
}

TEST_F(UDPTagTest, AnEmptyCellNumberGoesAsWritten) {
  Run("<o-udp-cell:>", "000000011");
  EXPECT_EQ(Received(), "in:000000011ac: pw:secretdo:---ip:127.0.0.1en:");
}

TEST_F(UDPTagTest, SwopVarGoesToBeSaidByThePeer) {
  ai().engine.SwopVar = "hello there";
  Run("<swopvar-udp>");
  EXPECT_EQ(Received(), "hello there pw:secretdo:o-oip:127.0.0.1en:");
  EXPECT_EQ(ai().engine.SwopVar, "hello there");
  ai().engine.SwopVar = "";
  Run("<swopvar-udp>");
  // An empty SwopVar does not stop the send: the packet is then the tail alone, with its leading
  // blank.
  EXPECT_EQ(Received(), " pw:secretdo:o-oip:127.0.0.1en:");
  EXPECT_EQ(ai().devices.UDPTXStatus, "UDP: TX:    pw:secretdo:o-oip:127.0.0.1en:") << "leading blanks dropped";
}

// A SwopVar too long for one packet: the packet is cut to 254 characters as every text packet is,
// the payload losing its end and the tail kept whole, so the peer reads it as text; the status
// line shows it shortened, not as an overload.
TEST_F(UDPTagTest, ATooLongSwopVarIsCutToOnePacketAndAShortStatusLine) {
  SetLastCell(2007);
  brain::BrainCell words;
  words.Translation7 = std::string(200, 'A');
  words.Translation8 = std::string(60, 'B');
  t.PutCell(2007, words);
  // Old lines are removed so that the search for "overload" sees only what this run shows.
  t.ClearStatusLines();
  // Fields 7 and 8 give 200 + 60 = 260 characters, which go through ToPrint into SwopVar. The tail
  // takes 31 of the 254 allowed, leaving 223 for the payload: all 200 A's and the first 23 B's.
  Run("<f7-cell:2007><f8-cell:2007><swopvar=toprint><swopvar-udp>");
  const std::string tail = " pw:secretdo:o-oip:127.0.0.1en:";
  const std::string packet = Received();
  ASSERT_EQ(packet.size(), 254u);
  EXPECT_EQ(packet.substr(254 - tail.size()), tail);
  EXPECT_EQ(packet.substr(0, 200), std::string(200, 'A'));
  EXPECT_EQ(packet.substr(200, 254 - 200 - tail.size()), std::string(254 - 200 - tail.size(), 'B'));
  EXPECT_EQ(ai().devices.UDPResult, 254);
  EXPECT_FALSE(Shown("overload"));
  const std::string line = ai().shell.LogFields[4];
  EXPECT_LE(line.size(), 250u);
  EXPECT_TRUE(line.starts_with("UDP: TX:    " + std::string(150, 'A'))) << line;
  // The dots mark where the payload was shortened for display; the length still reports the 254
  // characters sent.
  EXPECT_TRUE(line.ends_with("... pw:*****do:o-oip:127.0.0.1en: packet length = 254 Bytes ")) << line;
  EXPECT_TRUE(Shown(line));
}

TEST_F(UDPTagTest, NothingGoesWhileTheLinkIsNotRunning) {
  ai().devices.UDPState = 4;
  t.ClearStatusLines();
  Run("<o-udp-cell:1250><swopvar-udp>");
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(ai().devices.UDPOut, "");
  EXPECT_FALSE(Shown("UDP: TX:"));
}

TEST_F(UDPTagTest, AFailedSendIsCountedAndClosesTheLink) {
  auto& d = ai().devices;
  // The state is still 5, so the tag gets as far as trying to send.
  d.UDPTXSocket.Close();   // the socket is gone: the send fails
  Run("<o-udp-cell:1250>", "000010001");
  EXPECT_EQ(ai().shell.EventCount[110], 1);
  EXPECT_EQ(ai().shell.EventCount[115], 1) << "UDPCloseDown ran";
  EXPECT_FALSE(d.UDPTXSocket.IsOpen());
  EXPECT_EQ(d.UDPState, 5) << "the close leaves the state to the link";
  // The socket error takes the place that the packet length has after a good send.
  EXPECT_TRUE(Shown("UDP: TX:    in:000010001ac:1250 pw:*****do:---ip:127.0.0.1en: UDP: TX:    INVALID SOCKET"));
  // The outgoing text is emptied after a failed send too, just as after a good one.
  EXPECT_EQ(d.UDPOut, "");
}

}  // namespace

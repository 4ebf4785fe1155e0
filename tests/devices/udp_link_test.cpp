// The UDP link between started Ais over real sockets on loopback addresses.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "brain/translation_file.h"
#include "core/settings_records.h"
#include "core/text_file.h"
#include "devices/text_packet.h"
#include "devices/udp_receive.h"
#include "devices/udp_send.h"
#include "core/status_line.h"
#include "devices/link_fixture.h"
#include "pipeline/input_driver.h"
#include "shell/main_window_registers.h"

namespace {

using platform::MakeIpv4Address;
using platform::ParseDottedIPv4;

// Sends one datagram from a socket of the test to the address and port.
void SendRaw(const std::string& text, const char* ip, int port) {
  platform::UdpSocket s;
  ASSERT_TRUE(s.Open());
  ASSERT_EQ(s.SendTo(text, MakeIpv4Address(*ParseDottedIPv4(ip), port)), int(text.size()));
}

struct LinkTest : ::testing::Test {
  int port = FreeLinkPort();
  void SetUp() override { ASSERT_NE(port, 0); }
};

TEST_F(LinkTest, SetUpTakesThreeCallsThenSendsOnTheFifthAndReceivesOnTheSixth) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port), b("127.0.0.2", "127.0.0.1", port);
  b.Steps(3);   // b is bound
  a.ai.devices.UDPOut = "Nice day";
  a.Steps(4);
  EXPECT_EQ(a.ai.devices.UDPOut, "Nice day") << "nothing leaves before the fifth call";
  a.Steps(1);
  EXPECT_EQ(a.ai.devices.UDPOut, "");
  EXPECT_TRUE(a.SawStatus("UDP: TX:    Nice day pw:*****do:o-oip:127.0.0.1en:"));
  // Every send from cell 809 writes the local address into its f8.
  EXPECT_EQ(a.t.Cell(809).Translation8.str(), "127.0.0.1");

  b.Steps(2);   // counter 5: no receive yet
  EXPECT_EQ(b.ai.devices.UDPLastRXText, "");
  b.Steps(1);
  EXPECT_EQ(b.ai.devices.UDPLastRXText, "Nice day pw:secretdo:o-oip:127.0.0.1en:");
  // Said as b's output, and kept in cell 1111 without the password.
  EXPECT_NE(ai_text::LowerCase(b.ai.pipeline.LastSaidText).find("nice day"), std::string::npos)
      << b.ai.pipeline.LastSaidText;
  EXPECT_EQ(b.t.Cell(1111).Translation8.str(), "Nice day pw:*****do:o-oip:127.0.0.1en:");
  for (const auto& line : b.t.StatusLines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

// A text just like the one before it is a repeat: not stored, shown, counted or fired again. A
// poll that finds nothing ends the repeat, so the same packet later is all of these again; the
// empty poll itself shows and fires nothing.
TEST_F(LinkTest, AnEmptyPollEndsARepeatSoTheSamePacketLaterIsShownAgain) {
  LinkPeer b("127.0.0.2", "127.0.0.1", port);
  b.ai.devices.NNEOnUDPOn = 1;
  brain::BrainCell hook = b.t.Cell(1506);
  hook.WeightsMiscVar04 = "<toprint=swopvar>";   // a firing says "fired"
  b.t.PutCell(1506, hook);
  b.Steps(6);
  b.t.ClearStatusLines();
  const int counted = b.ai.shell.EventCount[111];
  int fired = 0;
  const auto step = [&] {
    b.ai.pipeline.ToPrint.clear();
    b.ai.engine.SwopVar = "fired";
    b.Steps(1);
    fired += b.ai.pipeline.ToPrint == "fired" ? 1 : 0;
  };
  const auto shown = [&] {
    int n = 0;
    for (const auto& line : b.t.StatusLines()) n += line.rfind("UDP: RX:    hello", 0) == 0 ? 1 : 0;
    return n;
  };
  const std::string packet = "hello pw:secretdo:---ip:127.0.0.1en:";
  SendRaw(packet, "127.0.0.2", port);
  SendRaw(packet, "127.0.0.2", port);
  step();
  step();   // the same packet right after it: a repeat
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(b.ai.shell.EventCount[111], counted + 1);
  step();   // nothing came
  step();
  EXPECT_EQ(shown(), 1) << "an empty poll shows the last line again";
  EXPECT_EQ(fired, 1) << "an empty poll fires cell 1506";
  EXPECT_EQ(b.ai.devices.UDPLastRXText, "");
  // Another line in between, as a running Ai shows (the status line never shows a line twice in a row).
  b.ai.shell.ScroleWords = "IN:         something else";
  Scrole(b.ai);
  SendRaw(packet, "127.0.0.2", port);
  step();   // after an empty poll the same packet is new again
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(b.ai.shell.EventCount[111], counted + 2);
}

TEST_F(LinkTest, AReceivedOutputIsNotSentBackUnchangedToItsSender) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port), b("127.0.0.2", "127.0.0.1", port);
  a.Steps(6);
  b.Steps(6);
  a.ai.devices.UDPOut = "Nice day";
  a.Steps(1);
  b.Steps(1);   // b says a's reply, which puts it into b's UDPOut
  ASSERT_EQ(b.ai.devices.UDPLastRXText, "Nice day pw:secretdo:o-oip:127.0.0.1en:");
  b.t.ClearStatusLines();
  b.Steps(2);
  a.Steps(2);
  EXPECT_FALSE(b.SawStatus("UDP: TX:")) << "b sent a's own reply back";
  EXPECT_EQ(b.ai.devices.UDPOut, "");
  // A reply of b's own still goes.
  b.ai.devices.UDPOut = "Nice day indeed";
  b.Steps(1);
  EXPECT_TRUE(b.SawStatus("UDP: TX:    Nice day indeed pw:*****do:o-oip:127.0.0.2en:"));

  // An input put in from the peer does not go back to it as this Ai's input either.
  a.SetMode("i-i");
  b.SetMode("i-i");
  a.ai.devices.UDPInputOut = "hello there";
  a.Steps(1);
  b.Steps(1);
  ASSERT_EQ(b.ai.shell.PutInText + b.ai.devices.DirectInput, "hello there");
  b.t.ClearStatusLines();
  b.ai.devices.UDPInputOut = "hello there";   // what taking the input does
  b.Steps(1);
  EXPECT_FALSE(b.SawStatus("UDP: TX:"));
}

// The note of what came from the peer belongs to one exchange: once this Ai has answered with
// other words, a later reply of the peer's words goes out like any other.
TEST_F(LinkTest, TheEchoNoteEndsWithTheFirstSendAfterTheReceive) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port, "i-i"), b("127.0.0.2", "127.0.0.1", port);
  a.Steps(6);
  b.Steps(6);
  a.ai.devices.UDPInputOut = "hello";
  a.Steps(1);
  b.Steps(1);
  ASSERT_EQ(b.ai.shell.PutInText + b.ai.devices.DirectInput, "hello");
  b.t.ClearStatusLines();
  b.ai.devices.UDPOut = "hi there";   // b's answer to it
  b.Steps(1);
  EXPECT_TRUE(b.SawStatus("UDP: TX:    hi there pw:*****do:o-oip:127.0.0.2en:"));
  b.ai.devices.UDPOut = "hello";      // a later reply of b's own
  b.Steps(1);
  EXPECT_TRUE(b.SawStatus("UDP: TX:    hello pw:*****do:o-oip:127.0.0.2en:"));
  EXPECT_EQ(b.ai.devices.UDPOut, "");
  a.Steps(2);
  EXPECT_EQ(a.ai.devices.UDPLastRXText, "hello pw:secretdo:o-oip:127.0.0.2en:");
}

TEST_F(LinkTest, AnInputSentInModeIIIsPutInAsInput) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port, "i-i"), b("127.0.0.2", "127.0.0.1", port);
  b.Steps(6);
  a.Steps(4);
  a.ai.devices.UDPInputOut = "hello there";
  a.ai.devices.UDPOut = "not this";
  a.Steps(1);
  b.Steps(1);
  const std::string in = b.ai.shell.PutInText + b.ai.devices.DirectInput;
  EXPECT_EQ(in, "hello there");
  EXPECT_EQ(b.ai.shell.EventCount[113], 1);
}

// A line a peer puts in is outside input at every timer length: taken through the input box (the
// default 3000 ms) or at once as direct input (below 2000 ms), "what=is" runs no cell function and
// swaps no cells. Typed, the same line swaps the cells of "is" and "what".
TEST_F(LinkTest, APeersInputRunsNoCellFunctionAtAnyTimerLength) {
  const auto words = [](LinkPeer& p) { return p.t.Cell(2003).Translation6.str() + " " + p.t.Cell(2004).Translation6.str(); };
  for (int timer : {500, 3000}) {
    LinkPeer b("127.0.0.2", "127.0.0.1", port);
    b.ai.shell.TimerLength = timer;
    b.Steps(6);
    ASSERT_EQ(words(b), "is what");
    SendRaw("what=is pw:secretdo:i-iip:127.0.0.1en:", "127.0.0.2", port);
    b.Steps(1);
    for (int tick = 0; tick < 4; ++tick) pipeline::Timer1(b.ai);
    bool taken = false;   // through the box the line comes with the blank it was put in with
    for (const auto& line : b.t.StatusLines()) taken = taken || (line.starts_with("IN: ") && line.ends_with(" what=is"));
    EXPECT_TRUE(taken) << timer << " ms: the line was taken as input";
    EXPECT_EQ(words(b), "is what") << timer << " ms";
  }
  LinkPeer b("127.0.0.2", "127.0.0.1", port);
  b.ai.platform.ui().SetText(b.ai.shell.AiWin, pipeline::kInputBox, "what=is");
  for (int tick = 0; tick < 2; ++tick) pipeline::Timer1(b.ai);
  EXPECT_EQ(words(b), "what is");
}

// A peer's "i-i" line is input: it runs the keyword commands of the local store. With the
// Firewall on, a command reading a file a cell names ("filereadline") reads none outside the
// start folder; with it off the same line does.
TEST_F(LinkTest, APeersLineRunsKeywordCommandsThatStayInsideWithTheFirewallOn) {
  for (const int firewall : {1, 0}) {
    SCOPED_TRACE("Firewall " + std::to_string(firewall));
    LinkPeer b("127.0.0.2", "127.0.0.1", port);
    const std::filesystem::path outside = b.t.home().parent_path() / (b.t.home().filename().string() + "-away");
    std::filesystem::create_directories(outside);
    ai_text::WriteLines(outside / "secret.txt", {"the outside secret"});
    brain::BrainCell header = b.t.Cell(1);
    const int n = header.NodeToCell[0] + 1;
    header.NodeToCell[0] = n;
    b.t.PutCell(1, header);
    b.ai.brain.BDLastEntry = n;
    brain::BrainCell keyword;
    keyword.Translation6 = "peekaboo";
    keyword.Translation4 = 9;
    keyword.Translation5 = "filereadline";
    keyword.Translation7 = "1";
    keyword.Translation9 = (outside / "secret.txt").string();
    b.t.PutCell(n, keyword);
    b.ai.shell.Firewall = std::uint8_t(firewall);
    b.Steps(6);
    SendRaw("peekaboo pw:secretdo:i-iip:127.0.0.1en:", "127.0.0.2", port);
    b.Steps(1);
    for (int tick = 0; tick < 4; ++tick) pipeline::Timer1(b.ai);
    const std::string said = b.ai.platform.ui().GetText(b.ai.shell.AiWin, pipeline::kOutputBox);
    EXPECT_EQ(said.find("outside secret") != std::string::npos, firewall == 0) << said;
    if (firewall == 1) {
      EXPECT_TRUE(b.SawStatus("refused: " + keyword.Translation9.str() + " call from: filereadline"));
    }
    std::error_code ec;
    std::filesystem::remove_all(outside, ec);
  }
}

TEST_F(LinkTest, AWrongPasswordIsRefusedCountedAndNeverShown) {
  LinkPeer b("127.0.0.2", "127.0.0.1", port);
  b.Steps(6);
  b.t.ClearStatusLines();
  SendRaw("hello pw:guessdo:i-iip:127.0.0.1en:", "127.0.0.2", port);
  // A payload holding the password does not pass either.
  b.Steps(1);
  SendRaw("secret pw:guessdo:i-iip:127.0.0.1en:", "127.0.0.2", port);
  b.Steps(1);
  EXPECT_EQ(b.ai.devices.UDPRefusedCount, 2);
  EXPECT_EQ(b.ai.shell.PutInText, "");
  EXPECT_TRUE(b.SawStatus("UDP: RX:    hello pw:*****do:i-iip:127.0.0.1en:"));
  for (const auto& line : b.t.StatusLines()) EXPECT_EQ(line.find("guess"), std::string::npos) << line;
  EXPECT_EQ(b.t.Cell(1111).Translation8.str().find("guess"), std::string::npos);
}

TEST_F(LinkTest, CellRequestsAreRefusedUnderTheFirewallAndOutsideTheStore) {
  LinkPeer b("127.0.0.2", "127.0.0.1", port);
  b.Steps(6);
  b.ai.shell.Firewall = 1;
  SendRaw("x in:000000011 ac:2001 pw:secretdo:---ip:127.0.0.1en:", "127.0.0.2", port);
  b.Steps(1);
  EXPECT_TRUE(b.SawStatus("UDP: NNE:   firewall rejected cell activation ac: 2001"));
  EXPECT_NE(b.ai.engine.NNUseThisCode, "000000011");

  b.ai.shell.Firewall = 0;
  SendRaw("y ac:999999 pw:secretdo:---ip:127.0.0.1en:", "127.0.0.2", port);
  b.Steps(1);
  EXPECT_TRUE(b.SawStatus("UDP: NNE:   no such cell ac: 999999"));
  SendRaw("z in:000000011 ac:2001 pw:secretdo:---ip:127.0.0.1en:", "127.0.0.2", port);
  b.Steps(1);
  EXPECT_TRUE(b.SawStatus("UDP: NNE:   in: 000000011, ac: 2001"));
}

TEST_F(LinkTest, AQueryForAWordIsAnsweredAndTheAnswerLearnt) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port, "qtf"), b("127.0.0.2", "127.0.0.1", port);
  // b knows the word.
  auto& tf = b.ai.brain;
  tf.StagingFields[2] = "zorblat";
  tf.StagingFields[8] = "a small blue animal";
  tf.StagingInts[4] = 1;
  brain::PutInTF(b.ai);
  ASSERT_EQ(brain::LookInTFFor(b.ai, "zorblat", "test"), 1);
  ASSERT_EQ(brain::LookInTFFor(a.ai, "zorblat", "test"), 0);

  b.Steps(6);
  a.Steps(4);
  a.ai.devices.QTFQuery = "zorblat";
  a.ai.devices.UDPOut = "What is a zorblat";
  a.Steps(1);                 // the query leaves
  b.Steps(1);                 // b answers with "ret"
  EXPECT_TRUE(b.SawStatus("UDP: QTF:   returning Brain data for: zorblat"));
  a.Steps(1);                 // a learns the word cell
  ASSERT_EQ(brain::LookInTFFor(a.ai, "zorblat", "test"), 1);
  EXPECT_EQ(a.ai.brain.From12TF, "a small blue animal");
  EXPECT_TRUE(a.SawStatus("UDP: RET:   zorblat,1,a small blue animal"));
}

TEST_F(LinkTest, AnAnswerWithALongDetailStillTeachesTheWord) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port, "qtf"), b("127.0.0.2", "127.0.0.1", port);
  const std::string detail(230, 'x');
  auto& tf = b.ai.brain;
  tf.StagingFields[2] = "zorblat";
  tf.StagingFields[8] = detail;
  tf.StagingInts[4] = 1;
  brain::PutInTF(b.ai);
  b.Steps(6);
  a.Steps(4);
  a.ai.devices.QTFQuery = "zorblat";
  a.ai.devices.UDPOut = "What is a zorblat";   // a query leaves with a reply
  a.Steps(1);
  b.Steps(1);
  EXPECT_TRUE(b.SawStatus("UDP: QTF:   detail cut to 200 characters for: zorblat"));
  a.Steps(1);
  ASSERT_EQ(brain::LookInTFFor(a.ai, "zorblat", "test"), 1);
  EXPECT_EQ(a.ai.brain.From12TF, detail.substr(0, 200));
}

TEST_F(LinkTest, TheAnswerOfAQueryDoesNotReceiveAgainInsideItsOwnCall) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port);
  a.Steps(6);
  const std::string answer = devices::BuildTextPacket(devices::QTFAnswerText("detail one", "wordone", 1), "", "secret", "ret", "127.0.0.2");
  SendRaw(answer, "127.0.0.1", port);
  SendRaw("second pw:secretdo:---ip:127.0.0.2en:", "127.0.0.1", port);
  a.Steps(1);
  EXPECT_EQ(brain::LookInTFFor(a.ai, "wordone", "test"), 1);
  EXPECT_EQ(a.ai.devices.UDPLastRXText, answer)
      << "the answer's DoUDP did not take the second datagram";
  a.Steps(1);
  EXPECT_EQ(a.ai.devices.UDPLastRXText, "second pw:secretdo:---ip:127.0.0.2en:");
}

TEST_F(LinkTest, RxtotxRelaysThePayloadToTheNextPeer) {
  LinkPeer b("127.0.0.2", "127.0.0.3", port), c("127.0.0.3", "127.0.0.1", port);
  c.ai.shell.UDPSendOn = 0;
  b.Steps(6);
  c.Steps(6);
  SendRaw("pass it on rxtotx pw:secretdo:---ip:127.0.0.1en:", "127.0.0.2", port);
  b.Steps(1);
  c.Steps(1);
  EXPECT_EQ(c.ai.devices.UDPLastRXText, "pass it on rxtotx pw:secretdo:o-oip:127.0.0.2en:");
}

TEST_F(LinkTest, AFailedBindClosesTheLinkAndNothingIsSentOrReceivedUntilAReset) {
  platform::UdpSocket squatter;
  ASSERT_TRUE(squatter.Open());
  ASSERT_EQ(squatter.Bind(MakeIpv4Address(*ParseDottedIPv4("127.0.0.1"), port)), 0);
  LinkPeer a("127.0.0.1", "127.0.0.2", port);
  a.Steps(3);
  EXPECT_TRUE(a.SawStatus("UDP: ERROR: BindIt INVALID SOCKET"));
  // What went wrong and what to do: the second loopback address for a second Ai.
  EXPECT_TRUE(a.SawStatus("UDP: ERROR: cannot receive on 127.0.0.1 port " + std::to_string(port) +
                          ": another program or Ai receives there; give this Ai another receive address (RX), "
                          "such as 127.0.0.2, and the other Ai that address to send to (TX)"));
  EXPECT_EQ(a.ai.devices.UDPErrorSkip, 1);
  // The step still reports the closed sockets, in the status line and the log.
  EXPECT_TRUE(a.SawStatus("UDP: INFO:  server:-1 client:-1 general: 9 socket:-1"));
  EXPECT_EQ(a.ai.shell.LogFields[4], "UDP: INFO:  server:-1 client:-1 general: 9 socket:-1");
  // A reply waiting while the link is down is dropped, not sent after the next reset as new.
  a.ai.devices.UDPOut = "kept";
  a.Steps(5);
  EXPECT_FALSE(a.ai.devices.UDPTXSocket.IsOpen());
  EXPECT_FALSE(a.SawStatus("UDP: TX:    INVALID SOCKET"));
  EXPECT_TRUE(a.SawStatus("UDP: TX:    link down after a failed set-up step, not sent: kept"));
  EXPECT_EQ(a.ai.devices.UDPOut, "");

  // Once the port is free, a reset brings the link back.
  squatter.Close();
  a.ai.devices.UDPState = -1;
  a.Steps(3);
  EXPECT_EQ(a.ai.devices.UDPErrorSkip, 0);
  EXPECT_TRUE(a.ai.devices.UDPRXSocket.IsOpen());
  a.Steps(3);
  EXPECT_FALSE(a.SawStatus("UDP: TX:    kept"));
}

// A receive address the link cannot bind: the status line says why and what to do.
TEST_F(LinkTest, AFailedBindSaysWhyAndWhatToDo) {
  platform::UdpSocket squatter;
  ASSERT_TRUE(squatter.Open());
  ASSERT_EQ(squatter.Bind(MakeIpv4Address(*ParseDottedIPv4("127.0.0.2"), port)), 0);
  const std::string p = " port " + std::to_string(port);
  const struct {
    const char* receiveAddress;
    std::string said;
  } cases[] = {
      {"127.0.0.2", "UDP: ERROR: cannot receive on 127.0.0.2" + p + ": another program or Ai receives there; " +
                        "give this Ai another receive address (RX), such as 127.0.0.3"},
      // 192.0.2.0/24 is kept for documentation: no machine has such an address.
      {"192.0.2.7", "UDP: ERROR: cannot receive on 192.0.2.7" + p + ": the address is not this machine's"},
      {"localhost", "UDP: ERROR: the receive address (RX) \"localhost\" is no dotted address such as 127.0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.receiveAddress);
    LinkPeer a(c.receiveAddress, "127.0.0.1", port);
    a.Steps(3);
    EXPECT_TRUE(a.SawStatus("UDP: ERROR: BindIt INVALID SOCKET"));
    EXPECT_TRUE(a.SawStatus(c.said));
  }
}

// A packet sent while nothing listens at the peer's address (the other Ai's link is not up yet)
// is lost there: its machine refuses it, and the sender says so. The refusal does not fail the
// next send nor restart the link.
TEST_F(LinkTest, APacketNobodyReceivedIsToldOfAndTheLinkGoesOn) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port);
  a.Steps(4);
  a.ai.devices.UDPOut = "too early";
  a.Steps(1);
  EXPECT_TRUE(a.SawStatus("UDP: TX:    too early pw:*****do:o-oip:127.0.0.1en:"));
  a.Steps(1);
  EXPECT_TRUE(a.SawStatus("UDP: TX:    nobody received it at 127.0.0.2 port " + std::to_string(port) +
                          " (the other Ai's link is not up yet, or it is not running): too early pw:*****do:o-oip:"
                          "127.0.0.1en:"));

  LinkPeer b("127.0.0.2", "127.0.0.1", port);
  b.Steps(3);   // bound
  a.ai.devices.UDPOut = "now then";
  a.Steps(1);
  EXPECT_FALSE(a.SawStatus("INVALID SOCKET"));
  EXPECT_EQ(a.ai.devices.UDPErrorSkip, 0);
  EXPECT_EQ(a.ai.devices.UDPState, 6);
  b.Steps(3);
  EXPECT_EQ(b.ai.devices.UDPLastRXText, "now then pw:secretdo:o-oip:127.0.0.1en:");
  a.Steps(1);
  EXPECT_FALSE(a.SawStatus("nobody received it at 127.0.0.2 port " + std::to_string(port) +
                           " (the other Ai's link is not up yet, or it is not running): now then"));
  for (const auto& line : a.t.StatusLines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(LinkTest, AFailedSendSocketStillHasTheReceiveSocketMade) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port);
  a.Steps(1);
  // No descriptor can be had while the sockets are made.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  std::vector<std::string> notices;
  a.t.platform().headlessUi().onSetText = [&](platform::WindowId, int control, std::string_view text) {
    if (control == shell::kStatusBar) notices.emplace_back(text);
  };
  a.Steps(1);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  a.t.platform().headlessUi().onSetText = nullptr;
  EXPECT_EQ(notices, (std::vector<std::string>{"UDP: TX:    Make TX INVALID SOCKET", "UDP: RX:    Make RX INVALID SOCKET"}));
  EXPECT_EQ(a.ai.devices.UDPErrorSkip, 1);
}

TEST_F(LinkTest, AutoRXWithTheLinkOffAdoptsTheAddressFoundLast) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port);
  a.ai.shell.UDPOn = 0;
  a.ai.shell.Switches[13] = 1;
  ASSERT_EQ(a.ai.devices.LocalHostIP, "");   // no look-up yet
  a.ai.devices.UDPState = 6;
  devices::UDPHostSetUp(a.ai);
  EXPECT_TRUE(a.SawStatus("UDP: AUTO:  RX IP changed to: "));
  EXPECT_EQ(a.ai.shell.UDPLocalIP, "");
  EXPECT_EQ(a.ai.devices.UDPState, -1);
  auto settings = core::SettingsFile::OpenForReading(core::SettingsFilePath(a.ai));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->Read(43).text(), "");

  // With the link on, a look-up that finds nothing leaves the address as it is.
  a.ai.shell.UDPLocalIP = "127.0.0.1";
  a.ai.shell.UDPOn = 1;
  a.ai.devices.UDPErrorSkip = 0;
  a.t.platform().SetHostLookUp([](std::string_view) { return std::string(); });
  devices::UDPHostSetUp(a.ai);
  EXPECT_TRUE(a.SawStatus("UDP: AUTO:  local IP not found, no change made"));
  EXPECT_EQ(a.ai.shell.UDPLocalIP, "127.0.0.1");
}

TEST_F(LinkTest, AFailedSendKeepsThePacketAndTheLinkIsSetUpAgain) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port), b("127.0.0.2", "127.0.0.1", port);
  b.Steps(6);
  a.Steps(4);
  a.ai.devices.UDPTXSocket.Close();   // the socket failed under the link
  a.ai.devices.UDPOut = "keep me";
  a.Steps(1);
  EXPECT_TRUE(a.SawStatus("UDP: TX:    INVALID SOCKET"));
  EXPECT_EQ(a.ai.devices.UDPState, -1);
  a.Steps(5);   // reset, three set-up steps, then the kept packet leaves
  b.Steps(1);
  EXPECT_EQ(b.ai.devices.UDPLastRXText, "keep me pw:secretdo:o-oip:127.0.0.1en:");
}

TEST_F(LinkTest, APacketSentBeforeTheLinkIsUpSaysSoAndLeavesTheSetUpAlone) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port);
  a.Steps(1);   // started, no sockets yet
  a.ai.devices.UDPOut = "too early";
  a.ai.keywords.KeywordCellNumber = devices::kUDPSendCell;
  devices::UDPF8F9SendForce(a.ai);
  EXPECT_TRUE(a.SawStatus("UDP: TX:    link not up yet, not sent: too early pw:*****do:o-oip:127.0.0.1en:"));
  EXPECT_EQ(a.ai.devices.UDPState, 1);
  EXPECT_EQ(a.ai.devices.UDPErrorSkip, 0);
  a.Steps(2);
  EXPECT_TRUE(a.SawStatus("UDP: INFO:  server: 0 client: 0"));
}

TEST_F(LinkTest, AnUnresolvedPeerNameGivesAStatusLineAndNoSends) {
  LinkPeer a("127.0.0.1", "no-such-peer", port);
  a.t.platform().SetHostLookUp([](std::string_view host) { return host == "localhost" ? "127.0.0.1" : ""; });
  a.ai.shell.Switches[13] = 1;   // Auto RX resolves names
  a.ai.shell.UDPLocalIP = "127.0.0.1";
  a.Steps(3);
  EXPECT_TRUE(a.SawStatus("UDP: INFO:  host not found"));
  EXPECT_TRUE(a.SawStatus("UDP: ERROR: no address for the peer no-such-peer, nothing is sent"));
  a.ai.devices.UDPOut = "lost";
  a.Steps(2);
  EXPECT_TRUE(a.SawStatus("UDP: TX:    no address for the peer no-such-peer, packet not sent"));
}

TEST_F(LinkTest, KeywordCommandsRestartAndRetargetTheLink) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port);
  a.Steps(6);
  devices::UDPRestart(a.ai);
  EXPECT_EQ(a.ai.devices.UDPState, -1);
  a.ai.keywords.KeywordF10 = "127.0.0.3";
  a.ai.keywords.KeywordCellNumber = 2001;
  devices::SendToIP(a.ai);
  EXPECT_EQ(a.ai.shell.UDPTXIP, "127.0.0.3");
  EXPECT_EQ(a.ai.devices.UDPState, 0);
  EXPECT_FALSE(a.ai.devices.UDPRXSocket.IsOpen());
  a.Steps(3);
  EXPECT_EQ(a.ai.devices.UDPDestIP, "127.0.0.3");

  const auto file = a.t.home() / "rxip.txt";
  a.ai.keywords.KeywordFileParam = file.string();
  devices::IPRXToFile(a.ai);
  EXPECT_EQ(*ai_text::ReadLines(file), std::vector<std::string>{"127.0.0.1"});
}

}  // namespace

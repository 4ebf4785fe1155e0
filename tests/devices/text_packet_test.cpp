// The UDP text packet as peers speak it, and the reading of received packets and program messages.
#include "devices/text_packet.h"

#include <gtest/gtest.h>

using namespace devices;

// The tail fields follow one another without separators, so the markers pw:, do:, ip: and en:
// alone divide them. The second argument is joined straight to the payload, and the single blank
// before pw: is there even when both are empty.
TEST(TextPacket, IsBuiltByteForByteAsPeersSpeakIt) {
  EXPECT_EQ(BuildTextPacket("Nice day.", "", "secret", "o-o", "127.0.0.1"),
            "Nice day. pw:secretdo:o-oip:127.0.0.1en:");
  EXPECT_EQ(BuildTextPacket("hi", "<x>", "pw1", "i-i", "10.0.0.2"), "hi<x> pw:pw1do:i-iip:10.0.0.2en:");
  // An empty payload is the tail alone.
  EXPECT_EQ(BuildTextPacket("", "", "p", "qtf", "1.2.3.4"), " pw:pdo:qtfip:1.2.3.4en:");
}

// The tail here takes 31 bytes, which leaves 223 of the 254 for the payload. Cutting the tail
// instead would lose the password or the end marker, and the receiver could not accept the packet.
TEST(TextPacket, AnOverlongPayloadIsCutSoThatTheTailStaysWhole) {
  const std::string packet = BuildTextPacket(std::string(300, 'a'), "extra", "secret", "o-o", "127.0.0.1");
  EXPECT_EQ(packet.size(), kMaxTextPacket);
  EXPECT_TRUE(packet.ends_with(" pw:secretdo:o-oip:127.0.0.1en:"));
  // The cast keeps a byte above 127 from turning negative where char is signed; the second byte is
  // compared with 255.
  EXPECT_TRUE(IsTextDatagram(packet.size(), static_cast<unsigned char>(packet[1])));
  // A tail that cannot fit gives no packet at all.
  EXPECT_EQ(BuildTextPacket("x", "", std::string(250, 'p'), "o-o", "127.0.0.1"), "");
}

// Length and second byte are tested separately, and either one makes it an image packet. An empty
// datagram counts as text.
TEST(TextPacket, DatagramsOf255BytesOrWithByte255SecondAreImagePackets) {
  EXPECT_TRUE(IsTextDatagram(254, 'a'));
  EXPECT_FALSE(IsTextDatagram(255, 'a'));
  EXPECT_FALSE(IsTextDatagram(10, 255));
  EXPECT_TRUE(IsTextDatagram(0, 0));
}

// One datagram with the receive password and the result expected of it. A refused packet has all
// flags false, yet its payload is still filled in.
struct ReadCase {
  const char* datagram;
  const char* password;
  bool accepted, putIn, say, answer, relay, query;
  const char* payload;
};

// The last letter of the do: field decides between input and speech: i-i and o-i are put in, o-o
// and i-o are said. "qtf" marks a query and "ret" an answer, while the relay case carries rxtotx
// in its payload. The payload ends just before pw: and keeps its trailing blank. As it is also
// read from refused packets, callers have to look at accepted first.
TEST(TextPacket, IsAcceptedOnlyWithTheExactPasswordInItsPwField) {
  const ReadCase cases[] = {
      {"hello pw:secretdo:i-iip:127.0.0.1en:", "secret", true, true, false, false, false, false, "hello "},
      {"hello pw:secretdo:o-iip:127.0.0.1en:", "secret", true, true, false, false, false, false, "hello "},
      {"Nice. pw:secretdo:o-oip:127.0.0.1en:", "secret", true, false, true, false, false, false, "Nice. "},
      {"Nice. pw:secretdo:i-oip:127.0.0.1en:", "secret", true, false, true, false, false, false, "Nice. "},
      {"zork pw:secretdo:qtfip:127.0.0.1en:", "secret", true, false, false, false, false, true, "zork "},
      {"a bw|b|1 pw:secretdo:retip:127.0.0.1en:", "secret", true, false, false, true, false, false, "a bw|b|1 "},
      {"go on rxtotx pw:secretdo:---ip:127.0.0.1en:", "secret", true, false, false, false, true, false, "go on rxtotx "},
      // The password test is on the pw: field alone, whole and case-sensitive.
      {"hello pw:wrongdo:i-iip:127.0.0.1en:", "secret", false, false, false, false, false, false, "hello "},
      {"secret pw:xdo:i-iip:127.0.0.1en:", "secret", false, false, false, false, false, false, "secret "},
      {"hello pw:secretsecretdo:i-iip:127.0.0.1en:", "secret", false, false, false, false, false, false, "hello "},
      {"hello pw:SECRETdo:i-iip:127.0.0.1en:", "secret", false, false, false, false, false, false, "hello "},
      {"hello pw:secret", "secret", false, false, false, false, false, false, "hello "},
      // An empty receive password accepts nothing.
      {"hello pw:do:i-iip:127.0.0.1en:", "", false, false, false, false, false, false, "hello "},
      // No "pw:": no payload.
      {"just text", "secret", false, false, false, false, false, false, ""},
  };
  for (const ReadCase& c : cases) {
    const TextPacket p = ReadTextPacket(c.datagram, c.password, false, "127.0.0.1");
    SCOPED_TRACE(c.datagram);
    EXPECT_EQ(p.accepted, c.accepted);
    EXPECT_EQ(p.putIn, c.putIn);
    EXPECT_EQ(p.say, c.say);
    EXPECT_EQ(p.answer, c.answer);
    EXPECT_EQ(p.relay, c.relay);
    EXPECT_EQ(p.query, c.query);
    EXPECT_EQ(p.payload, c.payload);
  }
}

// The cut falls three bytes after the end marker, so "GAR" stays in the text and the rest goes.
TEST(TextPacket, TheCutDropsWhatFollowsTheEndMarker) {
  const TextPacket p = ReadTextPacket("hi pw:secretdo:o-oip:127.0.0.1en:GARBAGE-GARBAGE", "secret", false, "127.0.0.1");
  EXPECT_EQ(p.text, "hi pw:secretdo:o-oip:127.0.0.1en:GAR");
  // The text ends at a zero byte.
  const std::string withZero("hi pw:secretdo:o-oip:127.0.0.1en:\0junk", 38);
  // The string was built with an explicit length of 38, 33 bytes of packet, the zero byte and
  // "junk", because a plain literal would have ended at the zero and tested nothing.
  EXPECT_EQ(ReadTextPacket(withZero, "secret", false, "127.0.0.1").text, "hi pw:secretdo:o-oip:127.0.0.1en:");
}

// The third argument chooses the source of the sender's address: true takes the ip: field, false
// the address passed in.
TEST(TextPacket, AutoTXTakesTheSenderFromTheIpField) {
  const std::string d = "hi pw:sdo:o-oip:127.0.0.7en:";
  EXPECT_EQ(ReadTextPacket(d, "s", true, "127.0.0.2").incomingIP, "127.0.0.7");
  EXPECT_EQ(ReadTextPacket(d, "s", false, "127.0.0.2").incomingIP, "127.0.0.2");
}

// The fields may come in different orders but count only ahead of pw:, so text in or after the
// password field cannot supply a code.
TEST(TextPacket, CellRequests) {
  CellRequest r = ReadCellRequest("in:010000000 ac:2001 pw:");
  EXPECT_TRUE(r.asked);
  EXPECT_EQ(r.cell, 2001);
  EXPECT_EQ(r.code, "010000000");
  EXPECT_FALSE(r.codeOnly);
  // "in:" after "pw:" is not read; "na:" asks for the code alone.
  r = ReadCellRequest("ac:2002 na: pw:x in:111111111");
  EXPECT_EQ(r.cell, 2002);
  EXPECT_EQ(r.code, "");
  EXPECT_TRUE(r.codeOnly);
  EXPECT_FALSE(ReadCellRequest("nothing here").asked);
  // The number does not fit a 32-bit int and gives cell 0 instead of a wrapped value.
  EXPECT_EQ(ReadCellRequest("ac:99999999999999 pw:").cell, 0);
}

// The mask is five stars whatever the length, so "secret" with its six letters does not betray its
// size. Without a do: marker everything after pw: is masked, and an empty password leaves the text
// unchanged.
TEST(TextPacket, PasswordsAreHiddenForShowingAndStoring) {
  EXPECT_EQ(HidePacketPassword("hi pw:secretdo:o-oip:1.2.3.4en:"), "hi pw:*****do:o-oip:1.2.3.4en:");
  EXPECT_EQ(HidePacketPassword("hi pw:secret"), "hi pw:*****");
  EXPECT_EQ(HidePacketPassword("hi pw:do:x"), "hi pw:do:x");
}

// The answer is the detail, the marker "w|", the word, a bar and the type. It is read back from
// the whole packet, so the type must stop before the blank ahead of pw:. If the marker or the
// second bar is absent, the word stays empty.
TEST(TextPacket, QueryAnswersRoundTrip) {
  const std::string answer = QTFAnswerText("a small animal", "zorblat", 1);
  EXPECT_EQ(answer, "a small animalw|zorblat|1");
  const std::string packet = BuildTextPacket(answer, "", "s", "ret", "127.0.0.1");
  const QTFAnswerParts a = ReadQTFAnswer(packet);
  EXPECT_EQ(a.detail, "a small animal");
  EXPECT_EQ(a.word, "zorblat");
  EXPECT_EQ(a.typeText, "1");
  EXPECT_EQ(ReadQTFAnswer("no markers pw:").word, "");
  EXPECT_EQ(ReadQTFAnswer("w| pw:").word, "");
}

// Two limits apply to the detail and the smaller one wins. With the password "s" the packet has
// room for 217 characters, so kMaxAnswerDetail decides. With 40 characters of password, 254 - 40 -
// 36 leaves 178.
TEST(TextPacket, ALongAnswerKeepsItsWordAndTypeAndCutsItsDetail) {
  struct Case { std::size_t detail; std::string password; std::size_t kept; };
  const Case cases[] = {
      {14, "s", 14},                         // whole
      {230, "s", kMaxAnswerDetail},          // what a receiver takes
      {230, std::string(40, 'p'), 254 - 40 - std::string("w|zorblat|1 pw:do:retip:127.0.0.1en:").size()},
  };
  for (const Case& c : cases) {
    const std::string detail(c.detail, 'd');
    std::size_t kept = 0;
    const std::string packet = QTFAnswerPacket(detail, "zorblat", 1, c.password, "127.0.0.1", &kept);
    EXPECT_LE(packet.size(), kMaxTextPacket);
    EXPECT_EQ(kept, c.kept);
    // Reading the packet back shows that the cut took only the end of the detail and left the
    // markers intact.
    const QTFAnswerParts a = ReadQTFAnswer(packet);
    EXPECT_EQ(a.detail, detail.substr(0, c.kept));
    EXPECT_EQ(a.word, "zorblat");
    EXPECT_EQ(a.typeText, "1");
  }
  // A word too long to leave room for any of the detail gives no packet.
  EXPECT_EQ(QTFAnswerPacket("some detail", std::string(240, 'w'), 1, "s", "127.0.0.1"), "");
}

// Here the mode stands between blanks after pw:, and capitals are accepted, as "O-O" shows. A
// cookie's site is the text directly before "aicook:", and its value is what follows the equals
// sign.
TEST(ProgramMessageText, FormsAreRead) {
  ProgramMessage m = ReadProgramMessage("hello there pw: i-i ");
  EXPECT_TRUE(m.putIn);
  EXPECT_FALSE(m.say);
  EXPECT_EQ(m.payload, "hello there ");
  m = ReadProgramMessage("Fine. pw: O-O ");
  EXPECT_TRUE(m.say);
  EXPECT_FALSE(m.putIn);
  // An empty or single-blank payload is no input.
  EXPECT_FALSE(ReadProgramMessage(" pw: i-i ").putIn);
  m = ReadProgramMessage("xyaicook:name=value");
  EXPECT_TRUE(m.hasCookie);
  EXPECT_EQ(m.cookie, "name=value");
  EXPECT_EQ(m.cookieSite, "xy");
  EXPECT_EQ(m.cookieValue, "value");
  EXPECT_EQ(ReadProgramMessage("x aicook:a").cookieSite, "");
  // The cell number ends at the first character that is no digit. The result is optional, so a
  // message without a cell differs from one that names cell 0.
  EXPECT_EQ(ReadProgramMessage("aicell2001pw").aicell, 2001);
  EXPECT_FALSE(ReadProgramMessage("plain").aicell.has_value());
}

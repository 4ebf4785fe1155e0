// Image change packets: what the sender puts on the wire (caught by a real socket on 127.0.0.1),
// its preview, and what a receiver draws, also from damaged packets.
#include "vision/image_change_packets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "keywords/helper_library.h"
#include "vision/vision_fixture.h"

namespace {

using Packet = std::vector<unsigned char>;

std::int32_t Colour(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// A sender whose packets go to a socket of the test.
struct PacketTest : ::testing::Test, vision_test::VisionFixture {
  PacketTest() {
    OpenDXWindow();
    EXPECT_TRUE(catcher.Open());
    EXPECT_EQ(catcher.Bind(platform::MakeIpv4Address(*platform::ParseDottedIPv4("127.0.0.1"), 0)), 0);
    catcher.SetNonBlocking();
    auto& d = ai().devices;
    EXPECT_TRUE(d.UDPTXSocket.Open());
    d.UDPAddr = platform::MakeIpv4Address(*platform::ParseDottedIPv4("127.0.0.1"), catcher.LocalPort());
    d.UDPAddrValid = true;
    ai().shell.UDPOn = 1;
  }

  void Fill(const std::function<std::int32_t(int x, int y)>& colour) {
    for (int y = 1; y <= 240; ++y)
      for (int x = 1; x <= 320; ++x) ai().vision.ImageArray.Set(y, x, colour(x, y));
  }
  void Send(int mode, int f3 = 10) {
    Keyword().Translation3 = f3;
    vision::ImageChangeSend(ai(), mode);
  }
  // The datagrams waiting at the catcher, in order.
  std::vector<Packet> Caught(std::size_t expected) {
    std::vector<Packet> got;
    std::vector<char> buffer(65536);
    for (int k = 0; k < 200 && got.size() < expected; ++k) {
      const int n = catcher.Receive(buffer);
      if (n < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      got.emplace_back(buffer.begin(), buffer.begin() + n);
    }
    return got;
  }
  platform::Rgb Screen(int x, int y) { return ai().vision.DXScreen.surface.Pixel(x, y); }

  platform::UdpSocket catcher;
};

TEST_F(PacketTest, ARepeatedChangeSendSendsTwoPacketsOfColumnMarksOnly) {
  Fill([](int, int) { return Colour(100, 100, 100); });
  // The first send after start-up: every pixel differs from the empty memory, so each half stops
  // at 9600 pairs, sent when the 9601st change (column 41, row 1 of the half) comes.
  Send(0);
  auto first = Caught(2);
  ASSERT_EQ(first.size(), 2u);
  for (const Packet& p : first) EXPECT_EQ(p.size(), 1u + 41 * 2 + 9600 * 2);
  EXPECT_EQ(first[0][0], 252);
  EXPECT_EQ(first[1][0], 253);
  EXPECT_EQ(Packet(first[0].begin(), first[0].begin() + 5), (Packet{252, 255, 1, 1, 100}));
  EXPECT_EQ(Screen(1, 1), (platform::Rgb{100, 0, 0}));      // sent: shown red
  EXPECT_EQ(Screen(41, 1), (platform::Rgb{100, 100, 100}));  // the change that sent the packet
  EXPECT_EQ(Screen(41, 2), (platform::Rgb{100, 0, 0}));      // dropped, still red

  Send(0);
  const auto again = Caught(2);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].size(), 321u);
  EXPECT_EQ(again[1].size(), 321u);
  EXPECT_EQ(again[1][1], 255);
  EXPECT_EQ(again[1][2], 1);   // column 161 is column 1 of the right half
  EXPECT_EQ(ai().shell.LastScroleWords, "UDP: ICS:   TX bytes sent: 321, mode 0: 0");
  EXPECT_EQ(ai().pipeline.ToPrint, " 0");
}

TEST_F(PacketTest, APixelIsSentWhenItChangesByMoreThanTheSensitivity) {
  Fill([](int, int) { return Colour(100, 100, 100); });
  Send(0);
  Send(0);
  Caught(4);
  // Exactly the sensitivity above, then below what was seen last: not sent (the memory follows).
  for (const int grey : {110, 100}) {
    ai().vision.ImageArray.Set(7, 5, Colour(grey, grey, grey));
    Send(0);
    const auto p = Caught(2);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].size(), 321u) << grey;
  }
  ai().vision.ImageArray.Set(7, 6, Colour(111, 111, 111));   // 11 above
  Send(0);
  const auto p = Caught(2);
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(p[0].size(), 323u);
  // Column 6 is the sixth column mark: byte 1 + 2 * 5.
  EXPECT_EQ(Packet(p[0].begin() + 11, p[0].begin() + 15), (Packet{255, 6, 7, 111}));
}

TEST_F(PacketTest, TheAutomaticSensitivityFollowsTheLastPacketLength) {
  ai().shell.UDPOn = 0;   // built and previewed, not sent: the last length stays as set
  struct Case { int lastLength, before, after; };
  for (const Case c : {Case{12001, 119, 120}, Case{12001, 120, 120}, Case{7999, 1, 1}, Case{7999, 5, 4},
                       Case{10000, 50, 50}, Case{12000, 50, 50}, Case{8000, 50, 50}}) {
    ai().vision.ICSMode0[1] = c.lastLength;
    ai().vision.ICSMode0[2] = c.before;
    Send(1, 3);
    EXPECT_EQ(ai().vision.ICSMode0[2], c.after) << c.lastLength << " " << c.before;
    EXPECT_EQ(Keyword().Translation3, c.after);
  }
}

TEST_F(PacketTest, AFullFrameIsFourPacketsOfEightyColumnsInOneChannel) {
  Fill([](int x, int y) { return Colour(x % 256, y, 255); });
  struct Case { int mode; int marker; int (*channel)(std::int32_t); };
  const Case cases[] = {
      {7, 247, [](std::int32_t c) { return keywords::ICSFunction(c, 247); }},   // start-up channel: blue
      {3, 249, [](std::int32_t c) { return keywords::ICSFunction(c, 249); }},
      {8, 249, [](std::int32_t c) { return keywords::ICSFunction(c, 249); }},   // keeps red
      {2, 250, [](std::int32_t c) { return keywords::ICSFunction(c, 250); }},
  };
  for (const Case& c : cases) {
    Send(c.mode, 5);
    const auto frame = Caught(4);
    ASSERT_EQ(frame.size(), 4u) << c.mode;
    const Packet firsts{frame[0][0], frame[1][0], frame[2][0], frame[3][0]};
    EXPECT_EQ(firsts, (Packet{std::uint8_t(c.marker), std::uint8_t(c.marker), 253, 253})) << c.mode;
    for (int n = 0; n < 4; ++n) {
      ASSERT_EQ(frame[std::size_t(n)].size(), std::size_t(vision::kICSFullFramePacket)) << c.mode;
      // Column 80k + 1 of the picture: its mark, then row 1 and every value clamped to 1..246.
      const Packet& p = frame[std::size_t(n)];
      EXPECT_EQ(p[1], 255);
      EXPECT_EQ(p[2], n % 2 == 0 ? 1 : 81);
      for (int y = 1; y <= 240; ++y) {
        EXPECT_EQ(p[std::size_t(1 + 2 * y)], y);
        const int expected = std::clamp(c.channel(ai().vision.ImageArray.At(y, 80 * n + 1)), 1, 246);
        ASSERT_EQ(p[std::size_t(2 + 2 * y)], expected) << c.mode << " packet " << n << " row " << y;
      }
    }
    EXPECT_EQ(ai().vision.ICSMode0[2], 5);
  }
  // The preview of a grey frame: each pixel its grey value.
  const int grey = std::clamp(keywords::ICSFunction(Colour(10, 20, 255), 250), 1, 246);
  EXPECT_EQ(Screen(10, 20), (platform::Rgb{std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey)}));
}

TEST_F(PacketTest, WithTheDirectXSettingOffNothingIsSentOrDrawn) {
  ai().shell.RQWeights[5] = 0;
  Fill([](int, int) { return Colour(100, 100, 100); });
  Send(2);
  EXPECT_TRUE(Caught(1).empty());
  const Packet p{252, 255, 1, 1, 200};
  EXPECT_EQ(vision::ImageChangeReceive(ai(), p), 0);
  EXPECT_EQ(Screen(1, 1), (platform::Rgb{0, 0, 0}));
}

// A receiving Ai beside the sender: the sender's packets drawn on its own screen.
struct ReceiverTest : PacketTest {
  ReceiverTest() { rx.OpenDXWindow(); }
  int Receive(const Packet& p) { return vision::ImageChangeReceive(rx.ai(), p); }
  platform::Rgb RxScreen(int x, int y) { return rx.ai().vision.DXScreen.surface.Pixel(x, y); }
  vision_test::VisionFixture rx;
};

TEST_F(ReceiverTest, AFullRedFrameFillsTheRedChannelOfBothHalves) {
  Fill([](int x, int y) { return Colour((x + y) % 256, 7, 9); });
  // The receiver's screen holds green 60 and blue 70 everywhere: only red is replaced.
  rx.ai().vision.DXScreen.surface.FillRect({0, 0, 320, 240}, {0, 60, 70});
  Send(3);
  const auto frame = Caught(4);
  ASSERT_EQ(frame.size(), 4u);
  for (const Packet& p : frame) EXPECT_EQ(Receive(p), 0);
  // The screen is 320 x 240 from 0: column 320 and row 240 of the picture fall beyond it.
  for (const int x : {1, 80, 81, 160, 161, 240, 241, 319})
    for (const int y : {1, 120, 239}) {
      const int red = std::clamp((x + y) % 256, 1, 246);
      ASSERT_EQ(RxScreen(x, y), (platform::Rgb{std::uint8_t(red), 60, 70})) << x << "," << y;
    }
  EXPECT_EQ(rx.ai().vision.ICSReceiveMarker, 249);   // kept until a grey or change packet
}

TEST_F(ReceiverTest, ChangePacketsDrawGreyAndTheLeftHalfAsksForTheCell) {
  Fill([](int x, int) { return x == 200 ? Colour(50, 50, 50) : Colour(100, 100, 100); });
  Send(0);
  Send(0);
  const auto baseline = Caught(4);
  ASSERT_EQ(baseline.size(), 4u);
  ai().vision.ImageArray.Set(30, 5, Colour(200, 200, 200));
  ai().vision.ImageArray.Set(40, 300, Colour(10, 10, 10));
  Send(0);
  const auto p = Caught(2);
  ASSERT_EQ(p.size(), 2u);
  rx.ai().vision.ICSReceiveMarker = 249;   // left over from a red frame
  EXPECT_EQ(Receive(p[0]), 1);
  EXPECT_EQ(rx.ai().vision.ICSReceiveMarker, 0);
  EXPECT_EQ(Receive(p[1]), 0);
  EXPECT_EQ(RxScreen(5, 30), (platform::Rgb{200, 200, 200}));
  EXPECT_EQ(RxScreen(300, 40), (platform::Rgb{10, 10, 10}));
  EXPECT_EQ(RxScreen(6, 30), (platform::Rgb{0, 0, 0}));
}

TEST_F(ReceiverTest, DamagedPacketsAreDrawnAsFarAsTheyParseAndNeverOffThePicture) {
  // The large screen has room beyond the 320 x 240 picture: nothing may land there.
  rx.ai().vision.DXScreen.surface.Resize(641, 481);
  struct Case { const char* name; Packet bytes; int result; int drawn; };
  const Case cases[] = {
      {"a column past the right half", {253, 255, 200, 10, 50}, 0, 0},
      {"a column byte of 255", {253, 255, 255, 10, 50}, 0, 0},
      {"row 246", {252, 255, 5, 246, 9}, 1, 0},
      {"row 0 after a header", {252, 255, 5, 0, 9}, 1, 0},
      {"column 0", {252, 255, 0, 10, 50}, 1, 0},
      {"no column mark", {252, 10, 50}, 1, 0},
      {"the column byte missing", {252, 255}, 1, 0},
      {"the value missing (read as 0)", {250, 255, 5, 10}, 0, 1},
      {"a left-half column beyond 160", {250, 255, 5, 10, 50, 255, 170, 3, 3, 254}, 0, 2},
      {"right half at its edge", {253, 255, 160, 240, 1}, 0, 1},
      {"empty", {}, 0, 0},
  };
  for (const Case& c : cases) {
    rx.ai().vision.DXScreen.surface.FillRect({0, 0, 641, 481}, {1, 2, 3});
    EXPECT_EQ(Receive(c.bytes), c.result) << c.name;
    int drawn = 0, outside = 0;
    for (int y = 0; y < 481; ++y)
      for (int x = 0; x < 641; ++x)
        if (RxScreen(x, y) != platform::Rgb{1, 2, 3}) {
          ++drawn;
          if (x < 1 || x > 320 || y < 1 || y > 240) ++outside;
        }
    EXPECT_EQ(drawn, c.drawn) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
  }
}

}  // namespace

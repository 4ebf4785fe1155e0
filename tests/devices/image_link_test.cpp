// Image change packets between two started Ais over the real UDP link on loopback addresses.
#include <gtest/gtest.h>

#include "devices/link_fixture.h"
#include "keywords/helper_library.h"
#include "vision/dx_window.h"
#include "vision/image_change_packets.h"

namespace {

std::int32_t Colour(int r, int g, int b) { return r + 256 * g + 65536 * b; }

struct ImageLinkTest : ::testing::Test {
  int port = FreeLinkPort();
  void SetUp() override { ASSERT_NE(port, 0); }
  static void OpenScreen(LinkPeer& p) {
    p.ai.shell.RQWeights[5] = 1;
    vision::CreateDXWindow(p.ai);
  }
};

TEST_F(ImageLinkTest, AFullFrameAndAChangeCrossTheLinkAndTheChangeActivatesItsCell) {
  LinkPeer a("127.0.0.1", "127.0.0.2", port), b("127.0.0.2", "127.0.0.1", port);
  OpenScreen(a);
  OpenScreen(b);
  b.Steps(6);
  a.Steps(4);
  for (int y = 1; y <= 240; ++y)
    for (int x = 1; x <= 320; ++x) a.ai.vision.ImageArray.Set(y, x, Colour(x % 200, y, (x * y) % 256));
  a.ai.brain.NNExpandedFields.Translation3 = 0;
  vision::ImageChangeSend(a.ai, 2);
  b.Steps(60);
  for (const int x : {1, 100, 160, 161, 250, 319})
    for (const int y : {1, 77, 239}) {
      const int grey = std::clamp(keywords::ICSFunction(a.ai.vision.ImageArray.At(y, x), 250), 1, 246);
      const auto g = std::uint8_t(grey);
      ASSERT_EQ(b.ai.vision.DXScreen.surface.Pixel(x, y), (platform::Rgb{g, g, g})) << x << "," << y;
    }
  EXPECT_TRUE(b.SawStatus("UDP: RX:    ICS: bytes received: 38561"));
  EXPECT_FALSE(b.SawStatus("ICS_UDPActOnID activating cell: 1743"));

  // A change-mode send (the first: pixels brighter than the sensitivity differ from the empty
  // memory): drawn in the intensity of mode 0; its left half has the receiver activate cell 1743.
  a.ai.brain.NNExpandedFields.Translation3 = 10;
  vision::ImageChangeSend(a.ai, 0);
  b.Steps(60);
  const int v = keywords::ICSFunction(a.ai.vision.ImageArray.At(200, 5), 0);
  ASSERT_GT(v, 10);
  EXPECT_EQ(b.ai.vision.DXScreen.surface.Pixel(5, 200), (platform::Rgb{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)}));
  EXPECT_EQ(b.ai.engine.ProcessCellNumber, 1743);
}

}  // namespace

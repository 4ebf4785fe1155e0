// Feeds arbitrary datagrams to the drawing of image change packets on the DirectX screen, for each
// channel the receiver may remember. Nothing may be drawn outside the 320 x 240 picture: row 0 and
// column 0 of the screen, and everything beyond the picture on the large screen, keep their colour.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "vision/dx_window.h"
#include "vision/image_change_packets.h"

namespace {

constexpr platform::Rgb kSentinel{1, 2, 3};

Ai& ReceivingAi() {
  static Ai* ai = [] {
    fuzz::FuzzAi& f = fuzz::FuzzAi::Shared();
    f.SmallStore();
    f.ai().shell.RQWeights[5] = 1;
    vision::CreateDXWindow(f.ai());
    f.ai().vision.DXScreen.surface.Resize(400, 300);
    return &f.ai();
  }();
  return *ai;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Ai& ai = ReceivingAi();
  auto& surface = ai.vision.DXScreen.surface;
  for (const int marker : {0, 247, 248, 249, 250}) {
    surface.FillRect({0, 0, 400, 300}, kSentinel);
    ai.vision.ICSReceiveMarker = marker;
    const int result = vision::ImageChangeReceive(ai, std::span<const unsigned char>(data, size));
    if (result != 0 && result != 1) __builtin_trap();
    for (int x = 0; x < 400; ++x)
      for (int y = 0; y < 300; ++y)
        if ((x == 0 || y == 0 || x > 320 || y > 240) && !(surface.Pixel(x, y) == kSentinel)) __builtin_trap();
  }
  return 0;
}

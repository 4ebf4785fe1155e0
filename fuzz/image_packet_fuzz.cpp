// Feeds arbitrary datagrams to the drawing of image change packets on the DirectX screen, for each
// channel the receiver may remember. Nothing may be drawn outside the 320 x 240 picture: row 0 and
// column 0 of the screen, and everything beyond the picture on the large screen, keep their colour.
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The surface as it is before each packet, and whether its margins (row 0, column 0 and all beyond
// the 320 x 240 picture) still hold it: compared row by row as bytes, as a pixel-by-pixel walk of
// the 400 x 300 surface costs more than the packet itself in the instrumented build.
const platform::Canvas& Clean() {
  static const platform::Canvas clean(400, 300, kSentinel);
  return clean;
}

bool MarginsKept(const platform::Canvas& surface) {
  const auto& now = surface.rgb();
  const auto& was = Clean().rgb();
  if (now.size() != was.size()) return false;
  constexpr std::size_t kRow = 400 * 3;
  const auto same = [&](std::size_t from, std::size_t bytes) {
    return std::memcmp(now.data() + from, was.data() + from, bytes) == 0;
  };
  if (!same(0, kRow)) return false;                                // row 0
  if (!same(241 * kRow, (300 - 241) * kRow)) return false;         // below the picture
  for (std::size_t y = 1; y <= 240; ++y)
    if (!same(y * kRow, 3) || !same(y * kRow + 321 * 3, (400 - 321) * 3)) return false;  // column 0, right
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Ai& ai = ReceivingAi();
  auto& surface = ai.vision.DXScreen.surface;
  for (const int marker : {0, 247, 248, 249, 250}) {
    surface = Clean();
    ai.vision.ICSReceiveMarker = marker;
    const int result = vision::ImageChangeReceive(ai, std::span<const unsigned char>(data, size));
    if (result != 0 && result != 1) __builtin_trap();
    if (!MarginsKept(surface)) __builtin_trap();
  }
  return 0;
}

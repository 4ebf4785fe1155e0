// A started-up store with the picture windows, and picture files written for the tests.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <stb_image_write.h>

#include "brain/brain_file.h"
#include "platform/canvas.h"
#include "support/test_ai.h"
#include "vision/dx_window.h"
#include "vision/image_window.h"
#include "vision/picture_file.h"

namespace vision_test {

using PixelFn = std::function<platform::Rgb(int x, int y)>;

// Writes a PNG (or, by the extension, a BMP) picture.
inline void WritePicture(const std::filesystem::path& file, int w, int h, const PixelFn& pixel) {
  std::filesystem::create_directories(file.parent_path());
  std::vector<unsigned char> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const platform::Rgb c = pixel(x, y);
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  if (file.extension() == ".bmp")
    stbi_write_bmp(file.c_str(), w, h, 3, rgb.data());
  else
    stbi_write_png(file.c_str(), w, h, 3, rgb.data(), w * 3);
}

inline PixelFn Solid(platform::Rgb c) {
  return [c](int, int) { return c; };
}

struct VisionFixture {
  VisionFixture() {
    t.OpenStore();
    ai().shell.DebugMode = 1;
    ai().shell.AiName = "Test";
  }
  Ai& ai() { return t.ai(); }
  platform::HeadlessUi& ui() { return t.platform().headlessUi(); }

  // The keyword cell in the record buffer, as the dispatcher leaves it.
  brain::BrainCell& Keyword() { return ai().brain.NNExpandedFields; }

  bool Traced(std::string_view text) {
    for (const auto& line : t.platform().recordedDebug().lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  void ClearTrace() { t.platform().recordedDebug().lines.clear(); }

  // Image window on and shown.
  void OpenImageWindow() {
    ai().shell.ImageWindowOn = 1;
    vision::ShowImageWindow(ai());
  }
  platform::Rgb ImageWindowPixel(int x, int y) { return ui().WindowCanvas(ai().vision.ImageWin)->Pixel(x, y); }

  // DirectX window on and opened from cell 947.
  void OpenDXWindow(int large = 0, int step = 0) {
    brain::BrainCell c;
    c.Translation3 = large;
    c.Translation4 = step;
    t.PutCell(vision::kDXWindowCell, c);
    ai().shell.RQWeights[5] = 1;
    vision::CreateDXWindow(ai());
  }

  TestAi t;
};

}  // namespace vision_test

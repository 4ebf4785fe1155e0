// What the GUI tests share: where their screenshots go, and how colourful a picture is.
#pragma once

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <tuple>

#include "platform/wx/wx_platform.h"

// The folder the screenshots are kept in (the build folder's artifacts folder under CTest).
inline std::filesystem::path ArtifactsDir() {
  const char* dir = std::getenv("AI_ARTIFACTS_DIR");
  std::filesystem::path p = dir ? dir : std::filesystem::temp_directory_path() / "ai-gui-artifacts";
  std::filesystem::create_directories(p);
  return p;
}

// The source folder (for the pictures a start folder is given), as CTest names it.
inline std::filesystem::path SourceDir() {
  const char* dir = std::getenv("AI_SOURCE_DIR");
  return dir ? dir : ".";
}

// How many different colours the picture holds: a blank one holds one or two.
inline std::size_t DistinctColours(const platform::ScreenPixels& p) {
  std::set<std::tuple<int, int, int>> seen;
  for (const platform::Colour& c : p.data) seen.insert({c.red, c.green, c.blue});
  return seen.size();
}

// Where the Ai's icon shows in the tray at the bottom edge of the screen (its ring green), waited
// for up to `patienceMs`.
inline std::optional<platform::Rect> FindTrayIcon(platform::WxPlatform& wx, int patienceMs) {
  const platform::Rect screen = wx.ScreenSize();
  const platform::Rect strip{0, screen.height - 40, screen.width, 40};
  std::optional<platform::Rect> found;
  wx.PumpUntil([&] {
    const platform::ScreenPixels p = wx.GrabScreen(strip);
    int left = p.width, right = -1, top = p.height, bottom = -1;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.At(x, y) == platform::Colour{60, 220, 40}) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return false;
    found = platform::Rect{strip.left + left, strip.top + top, right - left + 1, bottom - top + 1};
    return true;
  }, patienceMs);
  return found;
}

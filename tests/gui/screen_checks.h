// What the GUI tests share: where their screenshots go, and how colourful a picture is.
#pragma once

#include <cstdlib>
#include <filesystem>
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

// How many different colours the picture holds: a blank one holds one or two.
inline std::size_t DistinctColours(const platform::ScreenPixels& p) {
  std::set<std::tuple<int, int, int>> seen;
  for (const platform::Colour& c : p.data) seen.insert({c.red, c.green, c.blue});
  return seen.size();
}

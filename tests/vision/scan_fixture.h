// A store for the image scans: a keyword cell, the option cells, the code table as start-up leaves
// it, and pictures painted straight into the image array.
#pragma once

#include <functional>
#include <string>

#include "vision/contour_walk.h"
#include "vision/vision_fixture.h"

namespace vision_test {

inline constexpr int kScanCell = 2000;

struct ScanFields {
  int f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  std::string f7, f10, f11, tags;
};

struct ScanFixture : VisionFixture {
  ScanFixture() {
    ai().vision.ISFCodes[1] = "2";
    ai().brain.BDLastEntry = 2100;
    for (const int n : {1607, 1608, 1609}) {
      brain::BrainCell c;
      c.InputCode = "111111111";
      t.PutCell(n, c);
    }
  }

  // The keyword cell, as the dispatcher leaves it: in the store and in the record buffer.
  void SetKeyword(const ScanFields& f) {
    brain::BrainCell c;
    c.Translation1 = f.f1, c.Translation2 = f.f2, c.Translation3 = f.f3, c.Translation4 = f.f4;
    c.Translation7 = f.f7;
    c.Translation10 = f.f10;
    c.Translation11 = f.f11;
    c.Emotion = f.tags;
    t.PutCell(kScanCell, c);
    ai().keywords.KeywordCellNumber = kScanCell;
  }
  brain::BrainCell Stored(int n = kScanCell) { return t.Cell(n); }

  // Every pixel of the image array (with the margin the scans read) painted.
  void Paint(const std::function<std::int32_t(int x, int y)>& colour) {
    for (int y = 1; y <= 482; ++y)
      for (int x = 1; x <= 644; ++x) ai().vision.ImageArray.Set(y, x, colour(x, y));
  }
  // A filled rectangle of PixelClassMap, columns x1..x2 and rows y1..y2.
  void Classify(int x1, int y1, int x2, int y2, std::uint8_t code = 5) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) ai().vision.PixelClassMap.Set(y, x, code);
  }
  // The scan's activation of the cell, as its notice traces it.
  bool Activated(int cell, const std::string& caller = "ColourProcessor") {
    return Traced(caller + " activating cell: " + std::to_string(cell));
  }
  platform::Rgb Screen(int x, int y) { return ai().vision.DXScreen.surface.Pixel(x, y); }
  std::string LastStatus() {
    const auto lines = t.StatusLines();
    return lines.empty() ? "" : lines.back();
  }
};

inline std::int32_t Colour(int r, int g, int b) { return r + 256 * g + 65536 * b; }

}  // namespace vision_test

// Tag programs run by activating cell 2001, which copies its input code through to its output.
#pragma once

#include <string>
#include <string_view>

#include "engine/engine_fixture.h"

class TagTest : public EngineTest {
 protected:
  // Activates cell 2001 that copies its input code through and runs tags.
  void Run(std::string_view tags, std::string_view input = "000000101", brain::BrainCell cell = {}) {
    cell.CellAction = "cell IN to cell OUT";
    cell.InputCode = input;
    cell.WeightsMiscVar04 = tags;
    t.PutCell(2001, cell);
    engine::NNActivateCell(ai(), 2001, "Test");
  }
  std::string& ToPrint() { return ai().pipeline.ToPrint; }
  bool Shown(std::string_view text) {
    for (const auto& line : t.StatusLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// A fresh Ai with an open store whose last cell is set, and a stand-in cell editor window whose
// status bar and code boxes show what an activation reports.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "engine/activation.h"
#include "core/text_file.h"
#include "support/test_ai.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.OpenStore();
    SetLastCell(2010);
  }

  Ai& ai() { return t.ai(); }

  // Writes blank cells up to last and makes it the last cell.
  void SetLastCell(int last) {
    brain::BrainCell blank;
    for (int n = 2; n <= last; ++n)
      if (n > written_) t.PutCell(n, blank);
    if (last > written_) written_ = last;
    brain::BrainCell header;
    header.NodeToCell[0] = last;
    t.PutCell(1, header);
    ai().brain.BDLastEntry = last;
  }

  // Stand-in for the cell editor: the controls an activation writes into.
  void OpenEditor() {
    auto& ui = ai().platform.ui();
    platform::WindowSpec spec;
    spec.title = "Brain";
    ai().brain.BrainDialog = ui.OpenWindow(spec, nullptr);
    for (int id : {engine::kEditorInputCode, engine::kEditorOutputCode, engine::kEditorStatusBar, 212, 225, 226}) {
      platform::ControlSpec c;
      c.id = id;
      ui.AddControl(ai().brain.BrainDialog, c);
    }
  }
  std::string Editor(int control) { return ai().platform.ui().GetText(ai().brain.BrainDialog, control); }

  static brain::BrainCell WithTags(std::string_view tags) {
    brain::BrainCell c;
    c.WeightsMiscVar04 = tags;
    return c;
  }
  void Link(brain::BrainCell& c, int node, int cell, int toNode) {
    c.NodeToCell[std::size_t(node - 1)] = cell;
    c.NodeToNode[std::size_t(node - 1)] = toNode;
  }

  std::vector<std::string>& TraceLines() { return t.platform().recordedDebug().lines; }
  bool Traced(std::string_view text) {
    for (const auto& line : TraceLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // Every line of the daily logs written so far.
  std::string LogText() {
    std::string all;
    if (!std::filesystem::exists(t.home() / "logs")) return all;
    for (const auto& entry : std::filesystem::directory_iterator(t.home() / "logs"))
      if (const auto lines = ai_text::ReadLines(entry.path()))
        for (const auto& line : *lines) all += line + "\n";
    return all;
  }

  TestAi t;

 private:
  int written_ = 2004;
};

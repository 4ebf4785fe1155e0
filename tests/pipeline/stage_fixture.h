// A started Ai whose stage order runs for real: a fresh start folder with its settings file, a new
// store and a main window with its input and output boxes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brain/reserved_cells.h"
#include "pipeline/input_driver.h"
#include "pipeline/process_input.h"
#include "shell/settings_file.h"
#include "core/status_line.h"
#include "support/test_ai.h"

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.OpenStore();
    Ai& a = ai();
    shell::LoadSettings(a);   // a fresh folder gets the default weights
    brain::SetSystemCells(a);
    brain::SetDefaultCells(a, "startup");
    a.shell.Run = 1;
    a.shell.DebugMode = 1;   // notices and traces are recorded
    a.shell.AiWin = ui().OpenWindow(platform::WindowSpec{"Ai"}, nullptr);
    for (int control : {pipeline::kOutputBox, pipeline::kInputBox, 10})
      ui().AddControl(a.shell.AiWin, platform::ControlSpec{control});
  }

  Ai& ai() { return t.ai(); }
  platform::HeadlessUi& ui() { return t.platform().headlessUi(); }
  void SetWeight(int n, int value) { ai().shell.RQWeights[std::size_t(10 + n)] = std::uint8_t(value); }
  void AllWeights(int value) {
    for (int n = 1; n <= 28; ++n) SetWeight(n, value);
  }

  // A new word cell at the end of the store; returns its number.
  int AddWord(const std::string& word, int type = 2, const std::string& description = "") {
    brain::BrainCell header = t.Cell(1);
    const int n = header.NodeToCell[0] + 1;
    header.NodeToCell[0] = n;
    t.PutCell(1, header);
    ai().brain.BDLastEntry = n;
    brain::BrainCell c;
    c.Translation6 = word;
    c.Translation4 = type;
    c.Translation12 = description;
    t.PutCell(n, c);
    return n;
  }

  void Type(const std::string& text) { ui().SetText(ai().shell.AiWin, pipeline::kInputBox, text); }
  std::string OutputBox() { return ui().GetText(ai().shell.AiWin, pipeline::kOutputBox); }
  // What Enter does: the box text is taken at once and runs through to the reply.
  void Enter() {
    ai().pipeline.LastInputSeen = ui().GetText(ai().shell.AiWin, pipeline::kInputBox);
    pipeline::Timer1(ai());
  }
  // Sets the registers as the input driver does before the stage order, then runs it.
  void Process(const std::string& input, std::string_view caller = "Timer1") {
    auto& p = ai().pipeline;
    p.InputSentence = p.ToPrint = p.EI2Input = p.LastInputSeen = input;
    p.ReplyQuality = 0;
    pipeline::ProcessInput(ai(), caller);
  }

  // The "Processing input..." notices shown since the last call, in order.
  std::vector<std::string> Notices() {
    std::vector<std::string> out;
    const auto& lines = t.platform().recordedDebug().lines;
    for (; seenDebug < lines.size(); ++seenDebug) {
      const std::string& line = lines[seenDebug];
      const std::size_t at = line.find("Notifications:Processing input");
      if (at != std::string::npos) out.push_back(line.substr(at + 14));
    }
    return out;
  }
  bool Traced(const std::string& text) {
    for (const auto& line : t.platform().recordedDebug().lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  bool Shown(const std::string& line) {
    for (const auto& l : t.StatusLines())
      if (l == line) return true;
    return false;
  }
  std::string DailyLog() {
    std::ifstream in(t.home() / "logs" / core::DailyLogName(ai()), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TestAi t;
  std::size_t seenDebug = 0;
};

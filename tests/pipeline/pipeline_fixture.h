// A started Ai for the pipeline tests: a store, a main window with its input and output boxes,
// and every RQ weight at zero, so that only the ungated rows of the stage order run and nothing
// answers unless a test gives the store a cell that does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pipeline/input_driver.h"
#include "support/test_ai.h"

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.OpenStore();
    Ai& a = ai();
    a.shell.Run = 1;
    a.shell.DebugMode = 1;   // notices and traces are recorded
    a.shell.AiWin = ui().OpenWindow(platform::WindowSpec{"Ai"}, nullptr);
    for (int control : {pipeline::kOutputBox, pipeline::kInputBox, 10})
      ui().AddControl(a.shell.AiWin, platform::ControlSpec{control});
    SetLastCell(2004);
    t.PutCell(2004, brain::BrainCell{});   // the file holds every cell up to the last, as a store does
  }

  Ai& ai() { return t.ai(); }
  platform::HeadlessUi& ui() { return t.platform().headlessUi(); }

  void SetLastCell(int last) {
    brain::BrainCell header = t.Cell(1);
    header.NodeToCell[0] = last;
    t.PutCell(1, header);
    ai().brain.BDLastEntry = last;
  }
  void PutWord(int n, const std::string& word, int type = 2, const std::string& tags = "") {
    brain::BrainCell c;
    c.Translation6 = word;
    c.Translation4 = type;
    c.Emotion = tags;
    t.PutCell(n, c);
  }
  void SetWeight(int n, int value) { ai().shell.RQWeights[std::size_t(10 + n)] = std::uint8_t(value); }

  // A new cell after the last one whose word answers with `reply` through the Brain Database
  // pass of the stage order (f1 = 8: its field 7 is appended to the answer), at quality 5. The
  // sentence-type row is switched on too: it leaves the later rows an empty answer to build on,
  // as it does with the weights a start folder gets.
  void Answer(const std::string& word, const std::string& reply) {
    const int n = t.Cell(1).NodeToCell[0] + 1;
    SetLastCell(n);
    brain::BrainCell c;
    c.Translation6 = word;
    c.Translation4 = 9;
    c.Translation1 = 8;
    c.Translation7 = reply;
    t.PutCell(n, c);
    SetWeight(1, 1);
    SetWeight(4, 5);
  }

  void Type(const std::string& text) { ui().SetText(ai().shell.AiWin, pipeline::kInputBox, text); }
  std::string InputBox() { return ui().GetText(ai().shell.AiWin, pipeline::kInputBox); }
  std::string OutputBox() { return ui().GetText(ai().shell.AiWin, pipeline::kOutputBox); }
  void Tick() { pipeline::Timer1(ai()); }
  // What Enter or "OK" does: the box text is taken at once.
  void Enter() {
    ai().pipeline.LastInputSeen = InputBox();
    pipeline::Timer1(ai());
  }

  // The sentence of every input that went into the stage order, in order: the "IN:" status line
  // the driver shows for an input it takes, followed by the first row of the stage order.
  std::vector<std::string> Taken() {
    static const std::string kIn = "Scrole...IN:         ";
    std::vector<std::string> out;
    std::string shown;
    for (const auto& line : t.platform().recordedDebug().lines) {
      if (const std::size_t at = line.find(kIn); at != std::string::npos) {
        shown = line.substr(at + kIn.size());
      } else if (line.ends_with("Notifications:Processing input...DisectInput...") && !shown.empty()) {
        out.push_back(shown);
        shown.clear();
      }
    }
    return out;
  }

  // Runs `probe` once from the message pump while an input is inside the stage order (the rows
  // pump messages as they go).
  void WhileTheStagesRun(std::function<void()> probe) {
    duringStages = std::move(probe);
    PostProbe();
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

  TestAi t;

 private:
  void PostProbe() {
    ai().platform.loop().Post([this] {
      if (!duringStages) return;
      if (ai().pipeline.InTimerTick != 1) return PostProbe();
      const std::function<void()> probe = std::move(duringStages);
      duringStages = nullptr;
      probe();
    });
  }
  std::function<void()> duringStages;
};

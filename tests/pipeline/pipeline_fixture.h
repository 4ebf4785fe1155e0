// A started Ai for the pipeline tests: a store, a main window with its input and output boxes,
// and the stage order replaced by a hook that fills a chosen slot.
#pragma once

#include <gtest/gtest.h>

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
    a.pipeline.ProcessInputHook = [this](Ai& in, std::string_view caller) {
      taken.push_back(in.pipeline.InputSentence);
      callers.emplace_back(caller);
      if (!reply.empty()) {
        in.pipeline.OutPutFiltre[4] = reply;
        in.pipeline.OutputRQ[4] = 5;
      }
      if (duringInput) duringInput(in);
    };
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

  void Type(const std::string& text) { ui().SetText(ai().shell.AiWin, pipeline::kInputBox, text); }
  std::string InputBox() { return ui().GetText(ai().shell.AiWin, pipeline::kInputBox); }
  std::string OutputBox() { return ui().GetText(ai().shell.AiWin, pipeline::kOutputBox); }
  void Tick() { pipeline::Timer1(ai()); }
  // What Enter or "OK" does: the box text is taken at once.
  void Enter() {
    ai().pipeline.LastInputSeen = InputBox();
    pipeline::Timer1(ai());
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
  std::vector<std::string> taken;     // the sentence of every processed input
  std::vector<std::string> callers;
  std::string reply;                  // what the stand-in reply method proposes in slot 4
  std::function<void(Ai&)> duringInput;
};

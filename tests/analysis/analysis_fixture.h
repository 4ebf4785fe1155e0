// A store and a dissected input for the language-analysis tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "brain/brain_file.h"
#include "pipeline/disect_input.h"
#include "support/test_ai.h"

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.OpenStore();
    ai().shell.Run = 1;
    brain::BrainCell empty;
    t.PutCell(2004, empty);   // the store reaches the first cells made while the Ai runs
    SetHeader(2004);
  }

  Ai& ai() { return t.ai(); }

  // Cell 1: the last cell, and the ends of the type-60 and type-133 groups.
  void SetHeader(int last, int end60 = 0, int end133 = 0) {
    brain::BrainCell header = t.Cell(1);
    header.NodeToCell[0] = last;
    header.NodeToCell[7] = end60;
    header.NodeToCell[1] = end133;
    t.PutCell(1, header);
    ai().brain.BDLastEntry = last;
  }
  // Appends empty cells up to n and makes n the last cell.
  void GrowTo(int n) {
    const int last = t.Cell(1).NodeToCell[0];
    brain::BrainCell empty;
    for (int k = last + 1; k <= n; ++k) t.PutCell(k, empty);
    brain::BrainCell header = t.Cell(1);
    header.NodeToCell[0] = std::max(last, n);
    t.PutCell(1, header);
  }
  brain::BrainCell Word(const std::string& word, int type, const std::string& tags = "") {
    brain::BrainCell c;
    c.Translation6 = word;
    c.Translation4 = type;
    c.Emotion = tags;
    return c;
  }
  void Put(int n, const brain::BrainCell& c) { t.PutCell(n, c); }
  // Dissects the sentence as the pipeline does before the analysis stages.
  void Dissect(const std::string& sentence) {
    ai().pipeline.InputSentence = sentence;
    ai().pipeline.ToPrint = sentence;
    pipeline::DisectInput(ai());
    ai().analysis.STMSentenceCode = ai().pipeline.SentenceCode;
    ai().pipeline.ToPrint.clear();
  }
  bool Shown(const std::string& line) {
    for (const auto& l : t.StatusLines())
      if (l == line) return true;
    return false;
  }

  TestAi t;
};

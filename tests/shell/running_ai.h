// A TestAi taken through the real start-up, with helpers to watch what it does.
#pragma once

#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "shell/ai_main.h"
#include "support/test_ai.h"

// Cells the test wants in the store before the Ai starts (written with the store closed again).
inline void PrepareStore(TestAi& t, const std::vector<std::pair<int, brain::BrainCell>>& cells) {
  t.OpenStore();
  for (const auto& [n, cell] : cells) t.PutCell(n, cell);
  brain::CloseBrainFile(t.ai());
}

// Runs the start-up with the trace on (so cell activations can be seen) and returns when the main
// loop would begin.
inline void StartAi(TestAi& t, std::vector<std::string> args = {"debug"}) {
  std::filesystem::create_directories(t.home() / "data");
  shell::AiStartUp(t.ai(), {"/opt/ai/ai", std::move(args)});
}

// The activations traced so far, as "cell |caller" (the cell as number text).
inline std::vector<std::string> Activations(TestAi& t) {
  std::vector<std::string> out;
  const std::string mark = " NNActivateCell...ProcessCellNumber:";
  for (const auto& line : t.platform().recordedDebug().lines) {
    const auto at = line.find(mark);
    const auto start = line.find("] ");
    if (at == std::string::npos || start == std::string::npos || start > at) continue;
    const std::string caller = line.substr(start + 2, at - start - 2);
    out.push_back(line.substr(at + mark.size()) + " |" + caller);
  }
  return out;
}

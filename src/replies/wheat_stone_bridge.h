// The Wheat Stone Bridge: samples an analog input (or random numbers), keeps running sums and
// averages, draws them as a moving chart on the DirectX screen and turns features of the signal
// into code words looked up in the Translation File; their meanings become WSBText.
#pragma once

#include <string>

#include "core/ai.h"

namespace replies {

inline constexpr int kWSBControlCell = 908;

// The locals of one run of the loop (WSBSub01) and what cell 908 gave at the start of a pass.
struct WSBRun {
  std::string flags = "010000000";   // display flags: character k = item k
  int beepMs = 9;
  int letterLimit = 0;               // f3: a mode-3 letter group closes when longer than this
  int wordsPerSentence = 0;          // f4
  std::string label = "RND:";        // the source label of the status texts
  int sample = 0, channel1 = 0, channel2 = 0;
  int sum54 = 0, sum6 = 0, count6 = 0;
  int lastRise = 0, lastFall = 0, direction = 0;
  int changeCount = 0, lastSweepCount = 0;
  int level = 100, levelSnapshot = 100, snapshotSteps = 0;
  int x = 2, traceColumn = 0, parity = 0;
  int riseTotal = 0, fallTotal = 0;
  int wordCount = 0;
  int framesPerSecond = 0;
  std::string detail;                // the detail text of the last step (flag 7)

  bool Flag(int k) const { return flags.size() >= std::size_t(k) && flags[std::size_t(k - 1)] == '1'; }
};

// Runs the bridge while the "Direct X window" and "WSB window" settings are on, until WSBStop.
void OpenWSBWindow(Ai& ai);
// The loop: returns only when WSBStop is 1.
void WSBSub01(Ai& ai);
// WSBMode and WSBInputOne from f1 and f2 of cell 908.
void ReadWSBMode(Ai& ai);
// Stores the code word of the staging word as a new cell of types 118 to 121, its meaning the
// word of the next ordinary word cell from the resume pointer in f7 of cell 908.
void NewWSBWord(Ai& ai);

// The start of a pass of the loop: cell 908 read into the run.
void WSBReadControl(Ai& ai, WSBRun& run);
// One step of the loop.
void WSBStep(Ai& ai, WSBRun& run);

}  // namespace replies

/*
 * Drives the bridge as a loop of small steps. OpenWSBWindow enters WSBSub01, which rereads the
 * control cell at the start of each pass and repeats WSBStep until WSBState is 2 or WSBStop is 1.
 * A step takes one sample, updates sums and a drifting level, draws, and then derives letters or
 * code words from those fresh values, so its order matters. WSBRun keeps the working values across
 * passes, while ai.replies holds the state other code can see. Look-ups and NewWSBWord pass the
 * code word through StagingFields and share one record buffer, so values are copied out before
 * another cell is read.
 */
#include "replies/wheat_stone_bridge.h"

#include <random>
#include <string>

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "core/shell_services.h"
#include "core/status_line.h"
#include "core/text.h"
#include "devices/media.h"
#include "vision/dx_window.h"

namespace replies {

namespace {

using ai_text::NumText;

// Screen y grows downwards, so a bar of height h runs from here to kBaseLine - h.
constexpr int kBaseLine = 260;

// Red is the lowest byte and blue the third, so Rgb(0, 0, 150) is 9830400.
std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

bool ChartOn(const Ai& ai) { return ai.shell.RQWeights[5] == 1; }

// The status text after a look-up: source label, frame rate, then the given ending.
void ShowWSBStatus(Ai& ai, const WSBRun& run, std::string_view ending) {
  Notifications(ai, run.label + " FPS:" + NumText(run.framesPerSecond) + " " + std::string(ending));
}

// Looks a code word up in the group of cells of types 118 to 121. True when found (From7TF holds
// its meaning).
bool LookUpWSBWord(Ai& ai, const std::string& word, std::string_view callerName) {
  ai.brain.TFSearchMode = 3;
  // NewWSBWord takes its code word from this field, so it must follow the look-up that failed.
  ai.brain.StagingFields[2] = word;
  return brain::LookInTFFor(ai, word, callerName) == 1;
}

// A code word of mode 1 or 4: found gives WSBText its meaning, not found is learnt when "WSB
// learning" is on.
void CodeWord(Ai& ai, WSBRun& run, const std::string& word, std::string_view callerName) {
  auto& r = ai.replies;
  if (LookUpWSBWord(ai, word, callerName)) {
    r.WSBText = ai.brain.From7TF;
    ShowWSBStatus(ai, run, r.WSBText);
  } else {
    if (ai.shell.Switches[8] == 1) NewWSBWord(ai);
    ShowWSBStatus(ai, run, word);
  }
}

void Sample(Ai& ai, WSBRun& run) {
  if (ai.shell.UseK8055 == 1) {
    run.channel1 = ai.platform.k8055().ReadAnalogChannel(1);
    run.channel2 = ai.platform.k8055().ReadAnalogChannel(2);
    run.sample = ai.replies.WSBInputOne == 1 ? run.channel1 : run.channel2;
  } else if (ai.replies.WSBInputOne == 1) {
    run.sample = run.channel1;
  } else {
    run.sample = std::uniform_int_distribution<int>(0, 255)(ai.rng);
  }
  // The tone uses the raw sample; values 0 to 2 are flattened to 0 only afterwards.
  if (run.Flag(9)) devices::Beep(ai, 10 * run.sample, run.beepMs);
  if (run.sample < 3) run.sample = 0;
}

// Works at two rates: the average is renewed after 54 samples, the rise, fall and direction after
// six. Between renewals the old values stand, and WSBStep adds the direction to the level at every
// step, so one group of six can move it by 12.
void Averages(Ai& ai, WSBRun& run) {
  auto& r = ai.replies;
  run.sum54 += run.sample;
  if (++r.WSBSampleCount >= 54) {
    core::ShowPass(ai);
    r.WSBAverage = run.sum54 / 54;
    run.sum54 = 0;
    r.WSBSampleCount = 0;
  }
  run.sum6 += run.sample;
  if (++run.count6 < 6) return;
  // Only the side that moved is renewed; the other keeps its size from an earlier group, so their
  // sum mixes the latest rise with the latest fall.
  if (run.sum6 > r.WSBPreviousSum) run.lastRise = run.sum6 - r.WSBPreviousSum;
  if (run.sum6 < r.WSBPreviousSum) run.lastFall = r.WSBPreviousSum - run.sum6;
  if (r.WSBPreviousChangeSum < run.lastRise + run.lastFall - 1) ++run.changeCount;
  r.WSBPreviousChangeSum = run.lastRise + run.lastFall;
  // Steady movement gives 2 or -2, a turn 1 or -1. A turn is recognised only after a full 2 or -2:
  // after a rise to 700, sums of 650 and 720 give -1 and then 2, not 1.
  run.direction = run.sum6 > r.WSBPreviousSum ? 2 : run.sum6 < r.WSBPreviousSum ? -2 : 0;
  if (run.direction == 2 && r.WSBPreviousDirection == -2) run.direction = 1;
  if (run.direction == -2 && r.WSBPreviousDirection == 2) run.direction = -1;
  r.WSBPreviousDirection = run.direction;
  r.WSBPreviousSum = run.sum6;
  run.sum6 = 0;
  run.count6 = 0;
}

void Draw(Ai& ai, WSBRun& run) {
  auto& r = ai.replies;
  const bool on = ChartOn(ai);   // otherwise every display flag is off for this step
  auto flag = [&](int k) { return on && run.Flag(k); };
  auto up = [&](int top, std::int32_t colour) { vision::DXLine(ai, run.x, kBaseLine, run.x, top, colour); };
  // Whitening the whole column first wipes the bars left there by the previous sweep.
  if (on) up(0, Rgb(255, 255, 255));
  if (flag(2)) up(kBaseLine - run.level, Rgb(0, 255, 0));
  if (flag(3)) up(kBaseLine - 4 * (run.lastRise + run.lastFall), Rgb(0, 0, 150));
  // Steps alternate: parity 0 adds only the average bar, parity 1 the average trace and the
  // separate rise and fall bars.
  run.parity ^= 1;
  if (run.parity == 0) {
    if (flag(5)) up(r.WSBAverage > 239 ? 238 : 240 - r.WSBAverage, Rgb(0, 150, 150));
    return;
  }
  // The trace has its own column, which advances only when the average has changed, so it moves
  // far more slowly than run.x.
  if (r.WSBAverage != r.WSBPlottedAverage) {
    r.WSBPlottedAverage = r.WSBAverage;
    if (++run.traceColumn > 319) run.traceColumn = 2;
  }
  if (flag(6)) {
    const int top = r.WSBPlottedAverage > 239 ? 238 : 239 - r.WSBPlottedAverage;
    vision::DXLine(ai, run.traceColumn, 520, run.traceColumn, top, Rgb(150, 150, 0));
    vision::DXLine(ai, run.traceColumn + 1, 261, run.traceColumn + 1, 520, Rgb(255, 255, 255));
  }
  if (flag(1)) up(kBaseLine - 10 * run.lastRise, Rgb(255, 0, 0));
  if (flag(4)) up(kBaseLine - 10 * run.lastFall, Rgb(150, 0, 150));
}

// Folds five bands of 26 levels onto the codes of a to z: 130 becomes 103, the letter g. The level
// is a reference, so the folded value is also where the next step continues. Levels between the
// bands, such as 27 or 90, give no letter, and a letter already in the group is not added again.
void Letters(Ai& ai, WSBRun& run) {
  int& level = run.level;
  if (level >= 151 && level <= 176) level -= 54;
  if (level >= 124 && level <= 149) level -= 27;
  if (level >= 1 && level <= 26) level += 96;
  if (level >= 28 && level <= 53) level += 69;
  if (level >= 55 && level <= 80) level += 42;
  if (level < 97 || level > 122) return;
  std::string& letters = ai.replies.WSBLetters;
  const char letter = char(level);
  if (letters.find(letter) == std::string::npos && letters.size() < 50) letters += letter;
}

// Acts only when the 54-sample average differs from the last one handled. A move from 120 to 128
// adds 8 to riseTotal and, in mode 1, looks up wsb_r_128.
void AverageChange(Ai& ai, WSBRun& run) {
  auto& r = ai.replies;
  if (r.WSBAverage == r.WSBPreviousAverage) return;
  if (r.WSBAverage > r.WSBPreviousAverage)
    run.riseTotal += r.WSBAverage - r.WSBPreviousAverage;
  else
    run.fallTotal += r.WSBPreviousAverage - r.WSBAverage;
  if (r.WSBMode == 1) {
    CodeWord(ai, run, "wsb_r_" + std::to_string(r.WSBAverage), "WSBSub01_2");
    r.WSBSentence.clear();
  }
  r.WSBPreviousAverage = r.WSBAverage;
}

void LetterWords(Ai& ai, WSBRun& run) {
  auto& r = ai.replies;
  const auto length = int(r.WSBLetters.size());
  // The smaller of the two limits decides: with lastRise 40 and letterLimit 5, the group closes at
  // six letters.
  if (!(length > run.lastRise || length > run.letterLimit)) return;
  const std::string code = r.WSBLetters;
  if (LookUpWSBWord(ai, code, "WSBSub01_3")) {
    r.WSBLetters = ai.brain.From7TF;
  } else {
    if (ai.shell.Switches[8] == 1) NewWSBWord(ai);
    r.WSBLetters.clear();
  }
  std::string ending = r.WSBLetters.empty() ? code : r.WSBLetters;
  if (ai.shell.RQWeights[30] != 0 && !r.WSBLetters.empty()) {
    r.WSBSentence += r.WSBLetters + " ";
    ++run.wordCount;
    ending = run.detail.empty() ? r.WSBSentence : run.detail;
  }
  // With no fixed word count the length limit follows the signal: an average of 120 ends the
  // sentence once it exceeds 40 characters. Past 160 characters it ends in either case.
  const bool complete = (run.wordsPerSentence == 0 && int(r.WSBSentence.size()) > r.WSBAverage / 3) ||
                        (run.wordsPerSentence != 0 && run.wordCount >= run.wordsPerSentence) ||
                        r.WSBSentence.size() > 160;
  if (complete) {
    r.WSBText = r.WSBSentence;
    r.WSBSentence.clear();
    run.wordCount = 0;
  }
  ShowWSBStatus(ai, run, ending);
  ai.brain.StagingFields[2] = r.WSBLetters;
  r.WSBLetters.clear();
}

}  // namespace

// A 2 in Translation1 selects mode 4; values other than 1 and 2 leave mode 3.
void ReadWSBMode(Ai& ai) {
  auto& r = ai.replies;
  r.WSBMode = 3;
  r.WSBInputOne = 0;
  brain::ReadCell(ai, kWSBControlCell);
  const auto& cell = ai.brain.NNExpandedFields;
  if (cell.Translation1 == 1) r.WSBMode = 1;
  if (cell.Translation1 == 2) r.WSBMode = 4;
  if (cell.Translation2 == 1) r.WSBInputOne = 1;
}

void WSBReadControl(Ai& ai, WSBRun& run) {
  brain::ReadCell(ai, kWSBControlCell);
  const auto& cell = ai.brain.NNExpandedFields;
  // A code that is not exactly nine characters long falls back to showing the level bar alone.
  run.flags = cell.InputCode.size() == 9 ? cell.InputCode.str() : "010000000";
  const int beep = ai_text::ValInt(cell.Translation11.view());
  run.beepMs = beep > 1000 || beep < 1 ? 9 : beep;
  if (ai.replies.WSBWinState == 4) {
    ai.replies.WSBWinState = 1;
    run.flags = "000000000";
  }
  run.letterLimit = cell.Translation3;
  run.wordsPerSentence = cell.Translation4;
  // This must precede the label, which depends on the WSBInputOne it sets.
  ReadWSBMode(ai);
  run.label = ai.shell.UseK8055 == 1 ? (ai.replies.WSBInputOne == 1 ? "USB: a1" : "USB: a2") : "RND:";
}

void WSBStep(Ai& ai, WSBRun& run) {
  auto& r = ai.replies;
  Sample(ai, run);
  Averages(ai, run);
  run.level += run.direction;
  if (run.level < 0) run.level = 0;
  if (run.level > 230) run.level = 200;
  if (++run.x > 319) {
    run.x = 0;
    run.lastSweepCount = run.changeCount;
    run.changeCount = 0;
    // The totals are joined without a separator before being reset: a rise of 12 and a fall of 7
    // give wsb_v_127.
    if (r.WSBMode == 4)
      CodeWord(ai, run, "wsb_v_" + std::to_string(run.riseTotal) + std::to_string(run.fallTotal), "WSBSub01");
    run.riseTotal = 0;
    run.fallTotal = 0;
  }
  if (++run.snapshotSteps > 100) {
    run.levelSnapshot = run.level;
    run.snapshotSteps = 0;
  }
  Draw(ai, run);
  run.detail.clear();
  if (ChartOn(ai) && run.Flag(7))
    run.detail = NumText(run.sample) + " | " + NumText(r.WSBAverage) + NumText(run.level) + " | " +
                 NumText(run.levelSnapshot) + " | " + NumText(run.lastRise) + NumText(run.lastFall) + " | " +
                 NumText(run.lastRise - run.lastFall) + NumText(run.lastSweepCount) + " | " +
                 NumText(run.riseTotal) + " | " + NumText(run.fallTotal);
  Letters(ai, run);
  AverageChange(ai, run);
  if (r.WSBMode == 3) LetterWords(ai, run);
  ai.platform.loop().PumpPending();
  // Events handled by the pump can set WSBStop, so it is tested before the screen is flipped.
  if (ai.shell.WSBStop == 1) return;
  if (!ChartOn(ai) || ai.shell.Switches[3] == 0) r.WSBState = 2;
  ai.shell.MiscInt = vision::DXFlip(ai);
  run.framesPerSecond = vision::DXFramesPerSecond(ai);
}

void WSBSub01(Ai& ai) {
  auto& r = ai.replies;
  auto& sh = ai.shell;
  auto& loop = ai.platform.loop();
  if (r.WSBWinState == 3) sh.WSBStop = 1;
  WSBRun run;
  for (;;) {
    WSBReadControl(ai, run);
    while (r.WSBState != 2) {
      WSBStep(ai, run);
      if (sh.WSBStop == 1) return;
    }
    // With flag 8 the next pass starts at once; otherwise the loop below sleeps until an event
    // handler sets WSBState to 0 or WSBStop to 1.
    if (run.Flag(8)) r.WSBState = 0;
    if (!ChartOn(ai)) sh.WSBStop = 1;
    while (r.WSBState != 0 && sh.WSBStop != 1)
      if (!loop.WaitEvent()) sh.WSBStop = 1;   // the program is closing
    if (sh.WSBStop == 1) return;
  }
}

void OpenWSBWindow(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.RQWeights[5] != 1 || sh.Switches[3] != 1) return;
  ai.replies.WSBWinState = 1;
  sh.WSBStop = 0;
  sh.ScroleWords = "WSB:        opening Wheat Stone Bridge window ";
  Scrole(ai);
  WSBSub01(ai);
  while (sh.WSBStop != 1)
    if (!ai.platform.loop().WaitEvent()) break;
  sh.ScroleWords = "WSB:        closing Wheat Stone Bridge window ";
  Scrole(ai);
  ai.replies.WSBWinState = 0;
}

void NewWSBWord(Ai& ai) {
  auto& b = ai.brain;
  brain::ReadCell(ai, brain::kHeaderCell);
  const int last = b.NNExpandedFields.NodeToCell[0];
  const int low = b.NNExpandedFields.NodeToCell[1];
  brain::ReadCell(ai, kWSBControlCell);
  int p = ai_text::ValInt(b.NNExpandedFields.Translation7.view());
  // A pointer outside low to last - 2 restarts at low: with last 5000, 4998 is still used but 4999
  // is not.
  if (p > last - 2 || p < low) p = low;
  // Copied now because the staging fields are cleared before the new cell is filled in.
  const std::string code = b.StagingFields[2];
  int n = p;
  for (; n <= last; ++n) {
    if (!brain::ReadCell(ai, n)) continue;
    const auto& cell = b.NNExpandedFields;
    if (!ai_text::Contains(cell.Emotion.view(), "<f:") || cell.Translation4 >= 30) continue;
    const std::string meaning = cell.Translation6.str();
    const int mode = ai.replies.WSBMode;
    b.StagingInts = {0, 0, 0, 0, mode == 1 ? 119 : mode == 2 ? 118 : mode == 4 ? 121 : 120};
    for (auto& f : b.StagingFields) f.clear();
    b.StagingFields[2] = code;
    b.StagingFields[3] = meaning;
    b.IsItInTF = 10;
    brain::PutInTF(ai);
    break;
  }
  // The search left other cells in the buffer, so the control cell is read again before its
  // pointer is changed and written. Storing n + 1 makes the next call go on after the word just
  // used; when none was found this is last + 2, which sends the next call back to low.
  brain::ReadCell(ai, kWSBControlCell);
  b.NNExpandedFields.Translation7 = NumText(n + 1);
  brain::WriteCell(ai, kWSBControlCell);
}

}  // namespace replies

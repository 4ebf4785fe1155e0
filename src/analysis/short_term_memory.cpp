/*
 * Keeps recent inputs in parallel arrays, where one index stands for one stored exchange.
 * PutInDataStore fills the entry after SDLengthTemp and, once that position has passed STMLength,
 * first has Flush look up the codes that have a count. Replies found there or by PTTISTMOTPTOM
 * wait in STMOutput until STMTimer moves one to ToPrint. STMTimer also adds up the stored reply
 * qualities into a mood, which MoodFor turns into a text, a counter and a colour. DumpSTM writes
 * the inputs to a text file.
 */
#include "analysis/short_term_memory.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "brain/translation_file.h"
#include "platform/canvas.h"
#include "pipeline/input_driver.h"
#include "pipeline/show_pass.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "core/output_file.h"

namespace analysis {

namespace {

using ai_text::Contains;
using ai_text::Cut254;
using ai_text::NumText;

constexpr int kSentenceCodeCellType = 32;
constexpr int kFirstScanned = 2;   // entry 1 is stored only in the first cycle and never scanned

// Event counters.
constexpr int kPendingTaken = 83;
// Assigned from the mood, while the other four counters go up by one per event.
constexpr int kMoodCounter = 84;
constexpr int kUnknownCode = 85;
constexpr int kPendingSet = 86;
constexpr int kIdlePending = 87;

// The last entry the scans cover, kept inside the arrays.
int LastScanned(const Ai& ai) { return std::clamp(ai.analysis.STMLength, 0, int(kSTMEntries) - 2); }

// A code made only of known words of a word type, and longer than one letter, can be learnt.
bool Learnable(std::string_view code) {
  return !Contains(code, "B") && !Contains(code, "#") && code.size() > 1;
}

// Adds a sentence-code cell for the code with the sentence it was seen in.
void LearnSentenceCode(Ai& ai, const std::string& code, const std::string& sentence) {
  auto& b = ai.brain;
  b.StagingInts = {0, 0, 0, 0, kSentenceCodeCellType};
  // The staging registers are shared with other code that adds cells, so text left from an earlier
  // cell would otherwise go into this one.
  for (auto& f : b.StagingFields) f.clear();
  b.StagingFields[2] = code;
  ai_text::SetCut254(b.StagingFields[7], code + "  is the sentence code for, " + sentence);
  ai_text::SetCut254(b.StagingFields[8], sentence);
  b.IsItInTF = 10;   // just looked up: not there
  brain::PutInTF(ai);
}

// The flush of a full memory: entries whose count beats every count considered before are
// looked up; known codes give their reply, unknown ones are learnt when "SC learning" is on.
void Flush(Ai& ai) {
  auto& an = ai.analysis;
  auto& b = ai.brain;
  const ai_text::NumberText at(an.SDLengthTemp);
  constexpr std::string_view kStatusHead = "STM: AT:", kStatusTail = "  Data file loop";
  ai.shell.LogFields[4].assign(kStatusHead).append(at).append(kStatusTail);
  std::string note;
  int best = 0;
  for (int k = kFirstScanned; k <= LastScanned(ai); ++k) {
    const auto e = std::size_t(k);
    // With counts 3, 2, 5 and unknown codes, 3 and 5 are considered and 2 is passed over. A code
    // that is not learnable raises the bar too, while a known one lowers it to 1, so that the 2
    // would then be taken.
    if (an.STMCount[e] == 0 || an.STMCount[e] <= best) continue;
    best = an.STMCount[e];
    const std::string& code = an.STMCode[e];   // the look-up and the learning leave the memory alone
    if (!Learnable(code)) continue;
    if (brain::LookInTFFor(ai, code, "PutInDataStore") == 1) {
      // A later known code overwrites this reply, so the last one found is what PutInDataStore
      // picks up.
      an.TranslationWeightString = b.From8TF;
      best = 1;
      an.STMCount[e] = 0;
      note.assign("Already in BD: ").append(code);
      continue;
    }
    // The count stays as it is here, so the entry can be considered again in the next flush unless
    // it is stored over before that.
    ai.shell.EventCount[kUnknownCode] += 1;
    if (ai.shell.SCLearning == 1) {
      LearnSentenceCode(ai, code, an.STMInput[e]);
      note.assign("putting into BD: ").append(code);
    } else {
      note.assign("not added to BD: ").append(code).append(" SC learning OFF");
    }
  }
  Scrole(ai, {kStatusHead, at, kStatusTail, " ", note});
  // PutInDataStore adds one before it stores, so the next entry written is 3.
  an.SDLengthTemp = 2;
}

}  // namespace

void PutInDataStore(Ai& ai) {
  auto& an = ai.analysis;
  pipeline::ShowPass(ai);
  // The flush has to come before the test below, so that a reply it finds goes into the entry
  // stored in this same call.
  if (an.SDLengthTemp > an.STMLength) Flush(ai);
  if (!an.TranslationWeightString.empty()) {
    ai.shell.EventCount[kPendingSet] += 1;
    an.STMOutputText = std::move(an.TranslationWeightString);
    // A moved-from string has no guaranteed content, and the emptiness test of the next call needs
    // it empty.
    an.TranslationWeightString.clear();
  }
  // The clamp keeps the index inside the arrays even when STMLength is larger than they are.
  an.SDLengthTemp = std::clamp(an.SDLengthTemp + 1, 1, int(kSTMEntries) - 1);
  const auto e = std::size_t(an.SDLengthTemp);
  ai_text::SetCut254(an.STMCode[e], an.STMSentenceCode);
  ai_text::SetCut254(an.STMInput[e], ai.pipeline.LastInputSeen);
  // A copy: STMOutputText keeps its text, and later entries get it too, until STMTimer takes a
  // waiting output and clears it.
  ai_text::SetCut254(an.STMOutput[e], an.STMOutputText);
  an.STMCount[e] = 0;
  // The low eight bits are kept, so 300 is stored as 44.
  an.STMRQ[e] = std::uint8_t(ai.pipeline.ReplyQuality & 0xFF);
  ai_text::SetCut254(an.STMInputBox[e], ai.platform.ui().GetText(ai.shell.AiWin, pipeline::kOutputBox));
  pipeline::ShowPass(ai);
}

Mood MoodFor(int v) {
  // Later rows override earlier ones.
  const char* text = "";
  // For 15 the rows set "Timer !", "Timer ^", "Timer -" and at last "Timer ~". Exactly -20 meets
  // no row and leaves the text empty, which STMTimer takes as no change of state.
  if (v < -20) text = "Timer ?";
  if (v > -20) text = "Timer !";
  if (v > -11) text = "Timer ^";
  if (v > 0) text = "Timer -";
  if (v > 10) text = "Timer ~";
  if (v > 20) text = "Timer +";

  // 15 becomes 115, 400 to 511 stay as they are, and anything higher gives 480. Below 1 the last
  // band that fits wins: -12 passes 7 and 6 and ends at 5.
  int counter = v;
  if (v > 511) counter = 480;
  if (v >= 1 && v <= 399) counter = v + 100;
  constexpr std::array<std::pair<int, int>, 7> kLowBands{
      {{1, 7}, {-5, 6}, {-10, 5}, {-15, 4}, {-20, 3}, {-25, 2}, {-30, 1}}};
  for (const auto& [below, value] : kLowBands)
    if (v < below) counter = value;

  struct Colour {
    std::string_view text;
    int r, g, b;
  };
  constexpr std::array<Colour, 6> kColours{{{"Timer ?", 100, 0, 100},
                                            {"Timer !", 128, 0, 0},
                                            {"Timer ^", 255, 0, 0},
                                            {"Timer -", 255, 100, 0},
                                            {"Timer ~", 255, 255, 0},
                                            {"Timer +", 0, 255, 0}}};
  int colour = -1;
  // Red goes in the lowest byte, the order in which STMTimer unpacks it: "Timer -" gives 255 + 100
  // * 256 = 25855. An empty text matches no row and leaves -1.
  for (const Colour& c : kColours)
    if (c.text == text) colour = c.r | (c.g << 8) | (c.b << 16);
  return {text, counter, colour};
}

void STMTimer(Ai& ai) {
  auto& an = ai.analysis;
  auto& sh = ai.shell;
  // The sum stops at the first waiting output, whose own quality still counts. With STMLength 10
  // and qualities 3, 4 and 5, the last with an output, the mood is -10 + 12 = 2.
  int mood = -an.STMLength;
  for (int k = kFirstScanned; k <= LastScanned(ai); ++k) {
    const auto e = std::size_t(k);
    mood += an.STMRQ[e];
    if (an.STMOutput[e].empty()) continue;
    sh.EventCount[kPendingTaken] += 1;
    ai.pipeline.ToPrint = an.STMOutput[e];
    an.STMOutput[e].clear();
    // Without this the next PutInDataStore would store the reply just taken once more.
    an.STMOutputText.clear();
    break;
  }

  const Mood m = MoodFor(mood);
  if (*m.text != '\0') {
    sh.TimerStateText = m.text;
    sh.MoodColour = m.colour;
  }
  sh.EventCount[kMoodCounter] = m.counter;

  // The text test also keeps out the colour -1, which would unpack to white.
  if (sh.CheckBox6 == 1 && *m.text != '\0') {
    auto& ui = ai.platform.ui();
    if (platform::Canvas* canvas = ui.WindowCanvas(sh.AiWin)) {
      const platform::Rgb colour{std::uint8_t(m.colour & 0xFF), std::uint8_t((m.colour >> 8) & 0xFF),
                                 std::uint8_t((m.colour >> 16) & 0xFF)};
      for (int y : {3, 8}) canvas->Line(19, y, 82, y, colour);
      for (int y : {4, 5, 6, 7}) canvas->Line(19, y, 83, y, colour);
      ui.CanvasChanged(sh.AiWin);
    }
  }
  // The plain sum is passed on, not the counter derived from it.
  ai.pipeline.SlotWeight = mood;
}

void PTTISTMOTPTOM(Ai& ai) {
  auto& an = ai.analysis;
  std::string previousCode;
  bool looked = false;
  bool found = false;
  for (int k = kFirstScanned; k <= LastScanned(ai); ++k) {
    const auto e = std::size_t(k);
    if (an.STMCount[e] == 0) continue;
    // Neighbouring counted entries with the same code share one look-up. The looked flag is needed
    // because an empty first code would equal the initial previousCode.
    if (!looked || an.STMCode[e] != previousCode) {
      previousCode = an.STMCode[e];
      found = brain::LookInTFFor(ai, previousCode, "PTTISTMOTPTOM") == 1;
      looked = true;
    }
    if (!found) continue;
    ai.shell.EventCount[kIdlePending] += 1;
    an.STMOutputText = ai.brain.From8TF;
    // The entry takes the current sentence code, and its count of 0 keeps it out of further
    // look-ups. previousCode is a copy, so the comparison for the next entry still uses the old
    // code.
    ai_text::SetCut254(an.STMCode[e], an.STMSentenceCode);
    an.STMOutput[e] = an.STMOutputText;
    an.STMCount[e] = 0;
    an.STMRQ[e] = 0;
    found = false;   // later entries with the same code keep theirs
  }
}

void DumpSTM(Ai& ai) {
  auto& an = ai.analysis;
  ai_text::OutFile out(HomePath(ai, "DumpSTM.txt"));
  // Leaving here, before the loops, means no text is cleared when there is no file to hold it.
  if (!out) return;
  const bool dump = ai.keywords.CreateAReply == "dumpstm";
  for (int k = kFirstScanned; k <= LastScanned(ai); ++k) {
    auto& input = an.STMInput[std::size_t(k)];
    out << input << "\r\n";
    // Codes, counts and waiting outputs stay, so STMTimer can still give its replies after a dump.
    if (dump) input.clear();
  }
  if (dump) {
    out << "**** PREVIOUS OUTPUTS ****\r\n";
    for (int k = 1; k <= pipeline::kPreviousAnswers; ++k) {
      auto& answer = ai.pipeline.PreviousAnswers[std::size_t(k)];
      out << answer << "\r\n";
      answer.clear();
    }
  }
}

}  // namespace analysis

#include "analysis/expected_input.h"

#include <limits>
#include <string>

#include "brain/brain_file.h"
#include "pipeline/say_print.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/time_text.h"

namespace analysis {

namespace {

using ai_text::Contains;
using ai_text::Cut254;
using ai_text::NumText;

constexpr int kPutIntoInput = 68;    // cell type: the action text is queued as input
constexpr int kReplaceInput = 69;    // cell type: the action text replaces the input
constexpr int kEchoBrainMode = 7;    // ends the stage order after the current stage
constexpr int kDefaultGap = 20;      // seconds, for a threshold below 5
constexpr int kMidnightGap = -20;

int Weight6(const Ai& ai) { return ai.shell.RQWeights[16]; }

struct ExpectedAnswer {
  std::string answer;   // f8 or f9
  std::string action;   // f10 or f11
  int event;
};

}  // namespace

int SecondOfDay(std::string_view t) {
  const auto part = [&t](std::size_t at) { return at < t.size() ? ai_text::ValInt(t.substr(at, 2)) : 0; };
  return (part(0) * 60 + part(3)) * 60 + part(6);
}

void ExpectedInput(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  if (an.EICell <= 1) return;
  p.ReplyQuality = 1;
  if (!brain::ReadCell(ai, an.EICell)) return;
  const auto& cell = ai.brain.NNExpandedFields;
  const int type = cell.Translation4;
  const ExpectedAnswer answers[2] = {{cell.Translation8.str(), cell.Translation10.str(), 137},
                                     {cell.Translation9.str(), cell.Translation11.str(), 138}};

  for (const ExpectedAnswer& a : answers) {
    if (a.answer.empty()) continue;   // an empty answer never matches
    if (!Contains(p.InputSentence, a.answer) && p.InputSentence != a.answer) continue;
    ai.shell.EventCount[a.event] += 1;
    if (type == kPutIntoInput) PutInInput(ai, a.action);
    if (type == kReplaceInput) {
      an.BrainMode = kEchoBrainMode;
      p.InputSentence = a.action;
    }
    p.ReplyQuality = Weight6(ai);
    an.EIRetries = 0;
    an.EICell = 0;
    ai.shell.ScroleWords = Cut254("EI:         message...ExpectedInput..." + a.answer + ", resetting ReplacedEIVar");
    Scrole(ai);
  }

  const std::string question = Cut254("EI:         word expected in input " + answers[0].answer + " or " +
                                      answers[1].answer + ". Please answer the question " + an.EIWord);
  if (p.ReplyQuality >= 3) return;
  // Nothing matched (or the weight is below 3): ask again, or give up after the limit.
  if (!brain::ReadCell(ai, kExpectedInputLimitCell)) return;
  an.EIRetries += 1;
  if (an.EIRetries > cell.Translation2) {
    p.ToPrint = cell.Translation11.str();
    an.EIRetries = 0;
    an.EICell = 0;
  } else {
    p.ToPrint = question;
  }
  p.ReplyQuality = Weight6(ai);
}

void GapInTime(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.AutoExecState == 2) {
    sh.AutoExecState = 1;
    return;
  }
  // The second of the day of hh:mm:ss, without writing the text and reading it back.
  const platform::LocalTime clock = ai.platform.clock().Now();
  const int now = (clock.hour * 60 + clock.minute) * 60 + clock.second;
  const int offset = sh.TimerLength / 1000;
  int gap = now - SecondOfDay(sh.LastInputTime) - offset;
  const int processTime = now - SecondOfDay(sh.PreviousInputTime);

  // The threshold is read where the record lies. Only a gap that answers reads the cell into the
  // record buffer, as the put-in or the reply may look there; otherwise the buffer is next read
  // whole (the tones' cells, or the header at the reset) before it is looked at.
  if (brain::CellFields gapCell; gapCell.Read(ai, kGapInTimeCell)) {
    const int stored = gapCell.Int(brain::offset::Translation(2));
    const int threshold = stored < 5 ? kDefaultGap : stored;
    const bool passedMidnight = gap < kMidnightGap;   // the clock passed midnight
    if (passedMidnight) gap = threshold < std::numeric_limits<int>::max() ? threshold + 1 : threshold;
    if ((passedMidnight || gap > threshold) && brain::ReadCell(ai, kGapInTimeCell)) {
      const auto& cell = ai.brain.NNExpandedFields;
      const std::string text = cell.Translation8.str();
      if (cell.Translation4 == kPutIntoInput) {
        PutInInput(ai, text);
      } else if (!text.empty()) {
        ai.pipeline.ToPrint = text;
        pipeline::SayPrint(ai, ai.pipeline.ToPrint, "GapInTime");
      }
    }
  }

  if (processTime != offset) {
    sh.EventCount[168] = processTime;
    if (sh.LastScroleWords != "MSG: TXT:   checking...") {
      std::string& line = sh.ScroleWords;
      line.assign("GIT:        time diff:");
      ai_text::AppendNumText(line, gap).append(", timer offset:");
      ai_text::AppendNumText(line, offset).append(", process time:");
      ai_text::AppendNumText(line, processTime);
      Scrole(ai);
    }
  }
  sh.LastInputTime = core::TimeOfDayText(ai);
}

}  // namespace analysis

#include "replies/emotion.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "brain/brain_file.h"
#include "brain/record_scan.h"
#include "brain/cell_kind_index.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "core/text_compare.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"

namespace replies {

namespace {

constexpr int kEmotionSlot = 13;
constexpr int kMaxLevel = 100;
constexpr std::size_t kCommonWordsRoom = 210;   // the list restarts before it reaches this length
constexpr std::size_t kCounterWindow = 6;       // "<f:" + two digits + ">": counts up to 99 are read
constexpr int kNoun = 2, kVerb = 4;

int EmotionWeight(const Ai& ai) { return ai.shell.RQWeights[20]; }

using ai_text::NumberText;
using ai_text::WithoutLeadingBlanks;

int LastCell(const Ai& ai) { return ai.brain.BDLastEntry; }

// Adds the word to the common-word list of cell 860 (each word after one blank); a list that would
// grow too long starts again with the word.
void AddCommonWord(Ai& ai, const std::string& word) {
  if (!brain::ReadCell(ai, kCommonWordsCell)) return;
  auto& c = ai.brain.NNExpandedFields;
  std::string list = c.Translation11.str();
  if (list.size() + word.size() < kCommonWordsRoom) {
    if (!ai_text::Contains(list, " " + word)) {
      list += " " + word;
      if (c.Translation8.empty()) {
        c.Translation8 = "common word in input";
        c.Translation3 = 3;
      }
    }
  } else {
    list = word;
    c.Translation11 = list;
    brain::WriteCell(ai, kCommonWordsCell);
    Scrole(ai, {"EMOTION:    resetting common word cell 860"});
    return;
  }
  c.Translation11 = list;
  brain::WriteCell(ai, kCommonWordsCell);
}

// The rephrase candidate; false when the rephrase is empty.
bool Rephrase(Ai& ai) {
  auto& p = ai.pipeline;
  p.ToPrint = ai_text::Cut254(RephraseByType(ai));
  if (p.ToPrint.empty()) return false;
  if (brain::ReadCell(ai, kEmotionReplyCell)) {
    ai.brain.NNExpandedFields.Translation8 = p.ToPrint;
    brain::WriteBufferText(ai, kEmotionReplyCell, brain::offset::Translation(8));
  }
  p.ReplyQuality = EmotionWeight(ai);
  p.OutPutFiltre[kEmotionSlot] = p.ToPrint;
  p.OutputRQ[kEmotionSlot] = p.ReplyQuality;
  // Saying the input back earns half the quality.
  if (ai_text::SameLowerCase(p.ToPrint, p.InputSentence) && p.OutputRQ[kEmotionSlot] > 1)
    p.OutputRQ[kEmotionSlot] /= 2;
  Scrole(ai, {"EMS: RQ:", NumberText(p.OutputRQ[kEmotionSlot]), "  ", WithoutLeadingBlanks(p.ToPrint)});
  return true;
}

}  // namespace

void EmotionFound(Ai& ai) {
  auto& p = ai.pipeline;
  auto& b = ai.brain;
  auto& c = b.NNExpandedFields;
  using brain::offset::Translation;

  // Steps 1 to 3 read cells for a few fields without the record buffer: step 5 reads cell 1614
  // into it, so what they would have left there is never looked at. Only a store that cannot be
  // read leaves the buffer as it was, and then none of them can read a cell either.
  brain::CellFields fields;

  // 1. The stored level. Counts run from 1 to 100: a level above 100 starts again at 0. A negative
  // level (from a counter tag written below 0) stays as it is: it only means any count moves the
  // mood, and its nine-digit code is 0.
  int level = 0;
  if (fields.Read(ai, kEmotionHistoryCell)) {
    int stored = fields.Int(Translation(1));
    if (stored > kMaxLevel) {
      std::array<unsigned char, 4> zero{};
      brain::WriteCellPart(ai, kEmotionHistoryCell, Translation(1), zero);
      stored = 0;
    }
    level = fields.Int(brain::offset::NodeCell(9)) == 0 ? 0 : stored;
  }
  ai.shell.MiscInt = level;

  // 2. Every word cell of the input counts once per occurrence; the cell that raised the level
  // last is the emotion cell. Each word cell's emotion field is rewritten where it lies.
  int emotionCell = 0;
  std::string emotionWord;
  const int words = std::clamp(ai.replies.DTWordCellCount, 0, kDTWordCells);
  {
    std::array<unsigned char, brain::kTextSize> field;
    for (int k = 1; k <= words; ++k) {
      const int cell = ai.replies.DTWordCells[std::size_t(k)];
      if (cell <= 1 || !fields.Read(ai, cell)) continue;
      const std::string emotion = ai_text::Cut254(EmotionFTag(ai, fields.Text(brain::offset::Emotion)));
      if (ai.shell.MiscInt != level) {
        emotionCell = cell;
        emotionWord = fields.Text(Translation(6));
        level = ai.shell.MiscInt;
      }
      std::copy_n(fields.Bytes() + brain::offset::Emotion, brain::kTextSize, field.begin());
      brain::SetTextIn(field.data(), emotion);
      brain::WriteCellPart(ai, cell, brain::offset::Emotion, field);
    }
  }

  // 3. A new mood enters the history, unless its word is a common word.
  int dropped = 0;
  if (emotionCell != 0 && fields.Read(ai, kCommonWordsCell)) {
    const bool common = ai_text::Contains(fields.Text(Translation(11)), " " + emotionWord);
    // The history cell is looked at where it lies, and EmotionHistoryAdd changes it there too.
    if (!common && emotionCell >= 2 && emotionCell <= LastCell(ai) && fields.Read(ai, kEmotionHistoryCell)) {
      if (level > fields.Int(Translation(1))) {
        dropped = EmotionHistoryAdd(ai, level, emotionCell);
        if (Tracing(ai))
          Trace(ai, "EmotionFound...new value:" + ai_text::NumText(level) + ai_text::NumText(emotionCell));
      }
      if (fields.Read(ai, kEmotionHistoryCell) && fields.Int(brain::offset::NodeCell(9)) == 0) {
        dropped = EmotionHistoryAdd(ai, level, emotionCell);
        if (Tracing(ai))
          Trace(ai, "EmotionFound...Node09ToCell = 0 new value:" + ai_text::NumText(level) +
                        ai_text::NumText(emotionCell));
      }
    }
  }

  // 4. The word pushed out of the history becomes a common word.
  if (dropped >= 1 && brain::ReadCell(ai, dropped)) AddCommonWord(ai, c.Translation6.str());

  // 5. The reply: a lever reply through cell 1614, or the input rephrased. Cell 1614 is read into
  // the record buffer where what follows looks there or leaves it there: the lever reply, and mode
  // 1 (no rephrase). Otherwise it is looked at and its input code set where it lies: the rephrase
  // reads cells into the buffer (its scan settles on the last one) before it looks there.
  int mode = 0;
  brain::CellFields output;
  bool outputRead = output.Read(ai, kEmotionOutputCell);
  if (outputRead) mode = output.Int(Translation(1));
  auto& levers = ai.analysis.STCodeCounts;
  const bool lever = mode != 2 && levers[2] != 0;
  const bool inBuffer = outputRead && (lever || mode == 1);
  if (inBuffer) outputRead = brain::ReadCell(ai, kEmotionOutputCell);
  if (lever) {
    levers[1] /= levers[2];
    const int average = levers[1];
    c.InputCode = engine::ConvertToBinary09(average);
    brain::WriteBufferText(ai, kEmotionOutputCell, brain::offset::InputCode);
    p.ReplyQuality = EmotionWeight(ai);
    engine::NNActivateCell(ai, kEmotionOutputCell, "EmotionFound");
    if (!p.ToPrint.empty()) {
      p.OutPutFiltre[kEmotionSlot] = p.ToPrint;
      p.OutputRQ[kEmotionSlot] = p.ReplyQuality;
      Scrole(ai, {"EM:  RQ:", NumberText(EmotionWeight(ai)), "  ", WithoutLeadingBlanks(p.ToPrint), ", VibeCount:",
                NumberText(average)});
    }
  } else {
    if (mode != 2 && outputRead && !inBuffer) {
      std::array<unsigned char, brain::kTextSize> code;
      std::copy_n(output.Bytes() + brain::offset::InputCode, brain::kTextSize, code.begin());
      brain::SetTextIn(code.data(), "000000000");
      brain::WriteCellPart(ai, kEmotionOutputCell, brain::offset::InputCode, code);
    } else if (mode != 2) {
      c.InputCode = "000000000";
      if (outputRead) brain::WriteBufferText(ai, kEmotionOutputCell, brain::offset::InputCode);
      else brain::WriteCell(ai, kEmotionOutputCell);
    }
    if (mode == 1 || !Rephrase(ai)) p.NoOutputList += "EM ";
  }

  // 6.
  p.ToPrint.clear();
  p.ReplyQuality = 0;
}

std::string EmotionFTag(Ai& ai, std::string_view field) {
  std::string work(field);
  if (!ai_text::Contains(work, "<f:")) work += "<f:0>";
  work += " ";

  // The rest: the field without its counter tags.
  std::string rest;
  rest.reserve(work.size());
  for (std::size_t i = 0; i < work.size();) {
    const std::size_t open = work.find("<f", i);
    if (open == std::string::npos) {
      rest.append(work, i);
      break;
    }
    rest.append(work, i, open - i);
    const std::size_t close = work.find('>', open);
    if (close == std::string::npos) {   // an unclosed tag is text like any other
      rest.append(work, open);
      break;
    }
    i = close + 1;
  }

  std::string tag;
  const std::size_t at = work.find("<f:");
  const std::string window = work.substr(at, kCounterWindow);
  const std::size_t close = window.find('>');
  if (close != std::string::npos) {
    // The number after the colon, a minus sign and all: "<f:-2>" is raised to "<f:-1>".
    int count = ai_text::ValInt(window.substr(3, close - 3));
    if (count > kMaxLevel) count = 0;
    const int raised = count + 1;
    if (raised > ai.shell.MiscInt) ai.shell.MiscInt = raised;
    tag = "<f:" + std::to_string(raised) + ">";
  }
  const std::string result = ai_text::Trim(tag) + ai_text::Trim(rest);
  if (Tracing(ai)) Trace(ai, "EmotionFTag...EFReplace: " + result);
  return result;
}

int EmotionHistoryAdd(Ai& ai, int level, int cell) {
  // The history is read and written where it lies, the record buffer left alone: EmotionFound, the
  // one caller, looks at no field of the buffer before it reads the dropped word's cell or cell 1614
  // into it.
  brain::CellFields history;
  if (!history.Read(ai, kEmotionHistoryCell)) return 0;
  std::array<std::int32_t, brain::kNodes> links = history.Links();
  if (std::find(links.begin(), links.end(), cell) != links.end()) return 0;
  const int dropped = links[8];
  std::copy_backward(links.begin(), links.end() - 1, links.end());
  links[0] = cell;
  // The links and the level are written with one part, the bytes between them as they are.
  constexpr std::size_t kPartEnd = brain::offset::Translation(1) + 4;
  std::array<unsigned char, kPartEnd> part;
  std::copy_n(history.Bytes(), kPartEnd, part.begin());
  for (int k = 1; k <= brain::kNodes; ++k)
    brain::SetRecordInt(part.data(), brain::offset::NodeCell(k), links[std::size_t(k - 1)]);
  brain::SetRecordInt(part.data(), brain::offset::Translation(1), level);
  brain::WriteCellPart(ai, kEmotionHistoryCell, 0, part);
  return dropped;
}

std::string RephraseByType(Ai& ai) {
  auto& p = ai.pipeline;
  // The cells are read for their type and word alone. The record buffer is loaded with the cell
  // read last only for an empty rephrase: Rephrase, which looks at no cell of it, reads the
  // emotion reply cell into the buffer next when there is one.
  brain::CellScan scan(ai);
  constexpr std::size_t kType = brain::offset::Translation(4), kWord = brain::offset::Translation(6);
  int unsortedFrom = 0;
  if (scan.Read(brain::kHeaderCell)) unsortedFrom = scan.Int(brain::offset::NodeCell(2));
  const int last = LastCell(ai);
  std::string out, word;
  const int words = std::clamp(p.NumberOfWords, 0, pipeline::kMaxWords);
  for (int k = 1; k <= words; ++k) {
    const int cell = p.InputWordCells[std::size_t(k)];
    word = p.string5[std::size_t(k)];
    if (cell >= 1 && cell <= last && scan.Read(cell) && (scan.Int(kType) == kNoun || scan.Int(kType) == kVerb)) {
      // The next cell of the same type, in the store's order after this one.
      const int type = scan.Int(kType);
      word = scan.Text(kWord);
      const int from = cell < last ? std::max(cell + 1, unsortedFrom) : last + 1;
      const int same = brain::StoreCellKindIndex(ai).FirstOfType(type, from, last);
      if (same != 0 && scan.Read(same)) word = scan.Text(kWord);
    }
    (out += word) += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty()) scan.Drop();
  return out;
}

std::string EmotionResponse(Ai& ai, std::string_view) {
  ai.pipeline.ReplyQuality = EmotionWeight(ai);
  if (brain::ReadCell(ai, kEmotionHistoryCell)) {
    auto& c = ai.brain.NNExpandedFields;
    c.InputCode = engine::ConvertToBinary09(c.Translation1);   // a negative level gives "000000000"
    brain::WriteCell(ai, kEmotionHistoryCell);
  }
  engine::NNActivateCell(ai, kEmotionHistoryCell, "EmotionResponse");
  return ai.pipeline.ToPrint;
}

}  // namespace replies

#include "pipeline/choose_answer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "brain/brain_file.h"
#include "pipeline/process_input.h"
#include "pipeline/show_pass.h"
#include "replies/emotion.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "core/text_compare.h"

namespace pipeline {

using ai_text::NumText;

namespace {

// Reads cell n, changes it and writes it back; a cell that cannot be read is left alone.
template <typename Change>
void UpdateCell(Ai& ai, int n, Change change) {
  if (!brain::ReadCell(ai, n)) return;
  change(ai.brain.NNExpandedFields);
  brain::WriteCell(ai, n);
}

// Text fields f7 to f10 of a cell, changed where they lie rather than through the record buffer.
class TextFields {
 public:
  bool Read(Ai& ai, int n) {
    n_ = n;
    changed_ = 0;
    return brain::ReadCellPart(ai, n, kFirst, bytes_);
  }
  unsigned char* Field(int k) { return bytes_.data() + std::size_t(k - 7) * brain::kTextSize; }
  std::string_view Text(int k) { return brain::TextIn(Field(k)); }
  // Stores text as the field's text and its end; the field counts as changed when that changed a
  // byte (the bytes after the end stay as they are).
  void Set(int k, std::string_view text) {
    unsigned char* field = Field(k);
    const std::size_t n = std::min(text.size(), brain::kTextSize - 1);
    if (field[n] == 0 && (n == 0 || std::memcmp(field, text.data(), n) == 0)) return;
    brain::SetTextIn(field, text);
    changed_ |= 1u << (k - 7);
  }
  // Writes fields from..to back. Fields that hold the bytes they were read with are not written
  // again (most history cells get no new proposal), unless the write does more than store them:
  // on a store opened for reading only the refused write is reported, and a write to the last
  // record or beyond makes a short file whole.
  void Write(Ai& ai, int from, int to) {
    const std::size_t at = std::size_t(from - 7) * brain::kTextSize;
    const std::size_t size = std::size_t(to - from + 1) * brain::kTextSize;
    const unsigned fields = ((1u << (to - from + 1)) - 1) << (from - 7);
    const brain::RecordFile& file = ai.brain.BrainFile;
    if ((changed_ & fields) == 0 && !file.ReadOnly() && n_ < file.RecordCount()) return;
    brain::WriteCellPart(ai, n_, brain::offset::Translation(from), std::span(bytes_).subspan(at, size));
  }

 private:
  static constexpr std::size_t kFirst = brain::offset::Translation(7);
  std::array<unsigned char, 4 * brain::kTextSize> bytes_;
  unsigned changed_ = 0;   // a bit per field, f7 first, whose bytes differ from those read
  int n_ = 0;
};

void Say(Ai& ai, std::string text) {
  ai.shell.ScroleWords = std::move(text);
  Scrole(ai);
}

// Status lines longer than the status line takes are cut, so the choice is still shown.
constexpr std::size_t kMaxStatusLine = 250;

constexpr std::string_view kNoBoost = "000000000";

// The status line of the best candidate so far, made in the line's own room (it is made again
// each time a slot beats the others): "OUT: RQ:" quality "  RQW:" weight, the slot's label, ", "
// and the text, cut to the status line's length.
void SetChoiceLine(std::string& line, int quality, int weight, std::string_view label, std::string_view text) {
  char number[21];
  line.assign("OUT: RQ:");
  line.append(number, ai_text::PutNumText(number, quality));
  line.append("  RQW:");
  line.append(number, ai_text::PutNumText(number, weight));
  line.append(label).append(", ").append(text);
  if (line.size() > kMaxStatusLine) line.resize(kMaxStatusLine);
}

}  // namespace

void ChooseAnswer(Ai& ai, ChoiceBuffer buffer) {
  auto& p = ai.pipeline;
  auto& sh = ai.shell;
  ShowPass(ai);

  int bestQuality = 0;
  int winner = 0;
  // The best and the second candidate are the slots' own texts: nothing below changes a slot.
  const std::string* best = &p.OutPutFiltre[1];
  const std::string* second = &p.OutPutFiltre[1];
  int repeats = 0;
  sh.ScroleWords.clear();

  // The history cells are changed where they lie. The record buffer is read once at the end to
  // hold the last of them, as after reading, changing and writing back each whole (unless the
  // caller reads another cell into it first).
  int bufferCell = 0;
  TextFields fields;
  const auto setF8 = [&](int n, std::string_view text) {
    if (!fields.Read(ai, n)) return;
    fields.Set(8, text);
    fields.Write(ai, 8, 8);
    bufferCell = n;
  };
  setF8(kSentenceCodeCell, ai.analysis.STMSentenceCode);
  setF8(kPassNumberCell, NumText(p.PassCount));

  // Boosts: each "1" of a boost cell's input code triples one slot's quality, for this choice only.
  // A cell whose code is all "0" already would be read and written back as it is: it is only
  // looked at where it lies. The record buffer then holds the last boost cell, as after the update,
  // once it is read at the end: nothing looks at the buffer before, and a history cell read after
  // it takes its place there.
  bool lastSkipped = false;
  for (int boostCell = kFirstBoostCell; boostCell <= kLastBoostCell; ++boostCell) {
    std::array<unsigned char, brain::kTextSize> code;
    lastSkipped = brain::ReadCellPart(ai, boostCell, brain::offset::InputCode, code) &&
                  brain::TextIn(code.data()) == kNoBoost;
    if (lastSkipped) continue;
    bufferCell = 0;
    UpdateCell(ai, boostCell, [&](brain::BrainCell& c) {
      const std::string code = c.InputCode.str();
      if (code.size() == 9) {
        for (int n = 1; n <= 9; ++n) {
          if (code[n - 1] != '1') continue;
          const int slot = (boostCell - kFirstBoostCell) * 9 + n;
          p.OutputRQ[slot] *= 3;
          c.Translation7 = NumText(slot);
        }
      }
      c.InputCode = kNoBoost;
    });
  }
  if (lastSkipped) bufferCell = kLastBoostCell;

  for (const OutputSlot& row : kOutputSlots) {
    const int s = row.slot;
    const std::string& text = p.OutPutFiltre[s];
    if (s == 2) {
      if (fields.Read(ai, kBDHistoryCell)) {
        fields.Set(8, text);
        fields.Write(ai, 8, 8);
        if (!fields.Text(7).empty()) p.STLockKey = std::string(fields.Text(7));
        bufferCell = kBDHistoryCell;
      }
    } else if (row.historyCell != 0 && fields.Read(ai, row.historyCell)) {
      fields.Set(10, fields.Text(7));
      fields.Set(7, fields.Text(8));
      fields.Set(8, text);
      fields.Write(ai, 7, 10);
      bufferCell = row.historyCell;
    }

    if (!text.empty() && p.AllowRepeat == 0) {
      for (int k = 1; k <= kPreviousAnswers; ++k) {
        if (text != p.PreviousAnswers[k]) continue;
        ++repeats;
        if (sh.Switches[4] == 1) p.OutputRQ[s] = 0;
      }
    }
    if (Tracing(ai)) Trace(ai, "output, num, rq, words:" + NumText(s) + NumText(p.OutputRQ[s]) + " " + text);

    if (p.OutputRQ[s] > bestQuality) {
      second = best;
      best = &text;
      bestQuality = p.OutputRQ[s];
      winner = s;
      SetChoiceLine(sh.ScroleWords, bestQuality, p.SlotWeight, row.label, text);
      sh.LogFields[1] = sh.ScroleWords;
      if (s == kQNVSlot) ++sh.EventCount[167];
    } else if (p.OutputRQ[s] > 0 && text != *best) {
      second = &text;
    }
  }

  if (bufferCell != 0 && buffer == ChoiceBuffer::kLastHistoryCell) brain::ReadCell(ai, bufferCell);

  p.LastOutLine = sh.ScroleWords;
  p.PreviousOutputProcess = winner != 0 ? std::string(kOutputSlots[winner - 1].code) : std::string();
  Scrole(ai);

  // Never the same reply twice in a row: the latest other candidate goes out instead. An empty
  // winner repeats nothing, so it stays empty and the emotion reply is asked below.
  if (p.AllowRepeat != 1 && !best->empty() && ai_text::SameLowerCase(*best, p.LastReply) &&
      !ai_text::SameLowerCase(*second, p.LastReply))
    best = second;

  p.ToPrint = *best;
  p.ReplyQuality = bestQuality;

  if (++p.PreviousAnswerIndex > kPreviousAnswers) {
    p.PreviousAnswerIndex = 1;
    Say(ai, "OUT:        previous answer loop");
  }
  p.PreviousAnswers[p.PreviousAnswerIndex] = p.ToPrint;

  if (repeats == 0 && (p.ToPrint.empty() || p.ReplyQuality == 0)) {
    ai_text::SetCut254(p.ToPrint, replies::EmotionResponse(ai, "ChooseAnswer"));
    Say(ai, "OUT: RQ:" + NumText(p.ReplyQuality) + "  OU: EM, Emotion, " + p.ToPrint);
  }

  if (sh.ScroleWords.empty()) {
    std::string line = "OUT: RQ:" + NumText(p.ReplyQuality) + "  RQW:" + NumText(p.SlotWeight) + ", OUT: " + p.ToPrint;
    if (p.InputSentence == p.ToPrint) {
      ai_text::SetCut254(p.ToPrint, replies::EmotionResponse(ai, "ChooseAnswer"));
      line = "OUT: RQ:" + NumText(p.ReplyQuality) + "  OU: EM, Emotion, " + p.ToPrint;
    }
    sh.LogFields[1] = line;
    Say(ai, line);
  }

  if (repeats > 0) Say(ai, "OUT:        number of rejected outputs:" + NumText(repeats));
}

void CheckPreviousAnswer(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.MiscVar.empty()) return;
  sh.MiscInt = 0;
  for (int k = 1; k <= kPreviousAnswers; ++k) {
    if (sh.MiscVar != ai.pipeline.PreviousAnswers[k]) continue;
    sh.MiscInt = 1;
    Trace(ai, "CheckPreviousAnswer...output not added: " + sh.MiscVar);
  }
}

}  // namespace pipeline

// NNEProcess and NNEBackward, and the key-word reply NNECellNumbersAt1 with its WordFind.
#include "replies/nne_methods.h"

#include <array>
#include <string_view>

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "engine/activation.h"
#include "engine/code_builders.h"
#include "engine/work_matrix.h"

namespace replies {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr int kNNEProcessCell = 919;
constexpr int kNNESlot = 13, kNNEBSlot = 15, kNNECSlot = 17;
constexpr std::size_t kMaxBackwardText = 200;
constexpr std::string_view kNoConnections = "NNEB:       no connections found";
constexpr std::string_view kNoBackwardOutput = "NNEB:       no output";

// The key-word types in the order they are looked for.
constexpr std::array<int, 8> kWordFindTypes{104, 20, 2, 4, 3, 16, 11, 5};

int Weight(const Ai& ai, int n) { return ai.shell.RQWeights[std::size_t(10 + n)]; }

// The cell whose word equals `word`, as LookInTFFor finds it for the caller; 0 when none.
int FindWordCell(Ai& ai, const std::string& word, std::string_view caller) {
  ai.brain.StagingFields[2] = word;
  brain::LookInTFFor(ai, word, caller);
  return ai.brain.FromTFCell;
}

// Runs the cell list named by field f of cell 919; an empty field runs nothing. True when it ran.
// Cell 919 is read into the record buffer as a whole before its list runs; an empty field is read
// in place, and the buffer is loaded with the cell only when `loadBuffer` (the last of the fields
// looked at in a row: the buffer then holds cell 919 as after reading it for each). `scan` holds
// the cell the buffer is to hold when 919 is not read into it.
bool RunMatrixOfField(Ai& ai, brain::CellScan& scan, int f, bool loadBuffer) {
  brain::CellFields cell;
  if (!cell.Read(ai, kNNEProcessCell)) {   // as ReadCell, which leaves the buffer as it was
    scan.Settle();
    ai.keywords.KeywordFileParam = ai.brain.NNExpandedFields.TextFieldF(f).str();
  } else {
    ai.keywords.KeywordFileParam = cell.Text(brain::offset::Translation(f));
    if (loadBuffer || !ai.keywords.KeywordFileParam.empty()) scan.ReadWhole(kNNEProcessCell);
  }
  if (ai.keywords.KeywordFileParam.empty()) return false;
  engine::NNWorkMatrix(ai);
  return true;
}

}  // namespace

void NNEProcess(Ai& ai) {
  auto& p = ai.pipeline;
  auto& e = ai.engine;
  if (Weight(ai, 22) == 0) return;
  p.ReplyQuality = 0;
  p.ToPrint.clear();

  if (ai.replies.DoPOnce != 0) {
    Trace(ai, "NNE...DoPOnce <> 0");
  } else {
    // Cell 1509, which the feature codes leave in the buffer, is loaded only when cell 919 is not
    // read whole after it.
    brain::CellScan scan(ai);
    if (e.NNCodeInInput.empty()) {
      engine::NNUseAiInput(ai, scan);
      engine::NNCodes(ai);
      e.NNUseThisCode = e.NNIn;
    } else {
      e.NNUseThisCode = e.NNCodeInInput;
    }
    // The code goes to the first cell of the f8 list, or of the f9 list when f8 names none.
    if (RunMatrixOfField(ai, scan, 8, false)) e.NNUseThisCode.clear();
    RunMatrixOfField(ai, scan, 9, false);
    e.NNUseThisCode.clear();
    RunMatrixOfField(ai, scan, 10, true);
    scan.Settle();

    if (ai_text::TrimmedView(p.ToPrint).empty()) p.ReplyQuality = 0;
    if (!p.ToPrint.empty())
      Scrole(ai, {"NNE: RQ:", ai_text::NumberText(p.ReplyQuality), "  ", ai_text::WithoutLeadingBlanks(p.ToPrint)});
    ai.replies.DoPOnce = 1;
  }

  ai_text::TrimWhereItLies(p.ToPrint);
  if (!p.ToPrint.empty()) {
    p.OutPutFiltre[kNNESlot] = p.ToPrint;
    p.OutputRQ[kNNESlot] = p.ReplyQuality;
    Trace(ai, "NNE...RQ:" + NumText(p.ReplyQuality) + ", ToPrint:*" + p.ToPrint + "*");
  }
  p.ReplyQuality = 0;
}

void NNEBackward(Ai& ai) {
  auto& p = ai.pipeline;
  const int weight = Weight(ai, 24);
  if (weight == 0) return;

  std::string collected;
  int secondStart = 0;
  const auto& states = p.ParameterStates;
  const std::string& firstWord = !states[9].empty() ? states[9] : states[14];
  if (!firstWord.empty()) secondStart = FindWordCell(ai, firstWord, "NNEBackward");
  int start = 0;
  if (!states[1].empty()) {
    start = FindWordCell(ai, states[1], "NNEBackward");
  } else {
    start = secondStart;
    secondStart = 0;
  }
  // The key words looked up and the cell found, made where the line is shown.
  if (start != 0) {
    std::string& line = ai.shell.ScroleWords;
    line.assign("NNEB:       keywords:");
    if (!firstWord.empty()) line.append(" ").append(firstWord);
    if (!states[1].empty()) line.append(" ").append(states[1]);
    ai_text::AppendNumText(line.append(", start number:"), start);
    ai_text::CutTo254(line);
    Scrole(ai);
  }

  std::string_view noReply;   // why the search gives no reply; empty when it gives one
  if (start < 2) {
    noReply = kNoConnections;
  } else {
    brain::ReadCell(ai, brain::kHeaderCell);
    const int last = ai.brain.NNExpandedFields.NodeToCell[0];
    // The header's numbers are stored data: taken wide, so that no value of them overflows.
    const std::int64_t first = std::max<std::int64_t>(std::int64_t(ai.brain.NNExpandedFields.NodeToCell[1]) + 1, 1);
    // Each cell is read for its links and word alone; the buffer ends holding the cell read last.
    brain::CellScan scan(ai);
    for (std::int64_t n = first; n <= last; ++n) {
      if (!scan.Read(int(n))) continue;
      bool links = false;
      for (int to : scan.Fields().Links()) links = links || to == start || (secondStart > 10 && to == secondStart);
      if (!links) continue;
      const std::string_view word = scan.Text(brain::offset::Translation(6));
      // A cell without a word has nothing to say: a blank is no reply.
      if (Contains(word, "LM_") || word.find_first_not_of(" \t") == std::string_view::npos) continue;
      if (collected.size() < kMaxBackwardText && !Contains(collected, word)) (collected += ' ') += word;
    }
    scan.Settle();
    if (!collected.empty()) {
      collected.erase(0, 1);
      p.OutPutFiltre[kNNEBSlot] = collected;
      p.OutputRQ[kNNEBSlot] = weight;
    } else {
      noReply = kNoBackwardOutput;
    }
  }

  if (!noReply.empty()) {
    p.NoOutputList += "NNEB ";
  } else {
    Scrole(ai, {"NNEB:RQ:", ai_text::NumberText(weight), "  ", collected});
  }
}

void WordFind(Ai& ai) {
  auto& p = ai.pipeline;
  std::string& word = ai.shell.MiscVar;
  word.clear();
  for (int type : kWordFindTypes) {
    const char letter = char((unsigned(type) + 35u) & 0xffu);
    const std::size_t at = p.SentenceCode.find(letter);
    if (at == std::string::npos) continue;
    const std::size_t position = at + 1;
    if (position < p.string5.size()) {
      word = p.string5[position];
      word.erase(word.find_last_not_of(' ') + 1);
    }
    return;
  }
  word = p.string5[1];
  if (word.empty()) Scrole(ai, {"WF:         No word could be found"});
}

void NNECellNumbersAt1(Ai& ai) {
  auto& p = ai.pipeline;
  auto& e = ai.engine;
  const int weight = Weight(ai, 25);
  if (weight == 0) return;
  Trace(ai, "NNECellNumbersAt1...");

  e.ProcessCellNumber = 0;
  WordFind(ai);
  const std::string word = ai.shell.MiscVar;
  if (!word.empty()) {
    const int found = FindWordCell(ai, word, "NNECellNumbersAt1");
    if (found > 0) e.ProcessCellNumber = found;
  }
  if (e.ProcessCellNumber == 0) {
    p.NoOutputList += "NNEC ";
    return;
  }

  // Cell 1509, which the feature codes read last, is loaded into the record buffer only when the
  // activation reads no cell (then nothing looked at the buffer or wrote a cell meanwhile): one
  // that runs reads its cell into the buffer before it looks there.
  brain::CellScan codes(ai);
  engine::NNUseAiInput(ai, codes);
  engine::NNCodes(ai);
  // A word cell never gets the all-zero code.
  e.NNUseThisCode = e.NNIn == "000000000" ? "000000010" : e.NNIn;
  if (engine::NNActivateCell(ai, e.ProcessCellNumber, "NNECellNumbersAt1")) codes.Drop();
  else codes.Settle();

  std::string collected;
  const std::array<int, 10> nodeCells = e.NodeCells;
  // The node cells are read for their words; the buffer is loaded with the cell read last.
  brain::CellScan scan(ai);
  for (int k = 1; k <= 9; ++k) {
    const int n = nodeCells[std::size_t(k)];
    if (n == 0 || !scan.Read(n)) continue;
    const std::string cellWord(scan.Text(brain::offset::Translation(6)));
    if (Contains(collected, cellWord + " ")) {
      scan.Settle();
      // A word met twice: that cell answers instead.
      Scrole(ai, {"NNEC:       double word found, activating cell:" + NumText(n)});
      e.ProcessCellNumber = n;
      engine::NNActivateCell(ai, n, "NNECellNumbersAt1...DoubleWord");
      collected = p.ToPrint;
      break;
    }
    collected += cellWord + " ";
  }
  scan.Settle();

  p.ReplyQuality = 0;
  if (!collected.empty()) {
    p.ReplyQuality = weight;
    p.OutPutFiltre[kNNECSlot] = collected;
    p.OutputRQ[kNNECSlot] = weight;
  }
  // The line is made where it is shown, in the status register's own room.
  std::string& line = ai.shell.ScroleWords;
  char number[21];
  line.assign("NNEC:RQ:").append(number, ai_text::PutNumText(number, p.ReplyQuality));
  line.append("  input word: ").append(word).append(", NNE output: ");
  line.append(collected.empty() ? std::string_view("NOTHING") : std::string_view(collected));
  ai_text::CutTo254(line);
  Scrole(ai);
}

}  // namespace replies

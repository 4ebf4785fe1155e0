// Deeper Thought: the sentence number as a nine-digit code goes into every input word cell; each
// cell's output code picks the node links whose cell words form the reply. The cells and links
// used are kept for the learning that a corrected reply starts.
#include <algorithm>
#include <array>
#include <string>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"
#include "replies/nne_methods.h"
#include "replies/six_point_learning.h"

namespace replies {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr int kDTSlot = 20;
constexpr std::size_t kMaxExcludedTypes = 200;
constexpr std::size_t kMaxReply = 220;

bool IsCell(const Ai& ai, int n) { return n >= 1 && n <= ai.brain.BDLastEntry; }

}  // namespace

std::string SentenceNumberCode(int sentenceNumber) {
  if (sentenceNumber > engine::kMaxNineDigitValue) {
    do sentenceNumber /= 2;
    while (sentenceNumber >= engine::kMaxNineDigitValue);
  }
  return engine::ConvertToBinary09(sentenceNumber);
}

void DeeperThought(Ai& ai) {
  auto& rp = ai.replies;
  auto& p = ai.pipeline;
  auto& cell = ai.brain.NNExpandedFields;
  const int weight = ai.shell.RQWeights[32];
  if (weight == 0) return;

  // The excluded types and the word cells are read for their fields; the record buffer ends
  // holding the cell read last, as when each was read into it (a word cell with its new code).
  brain::CellScan scan(ai);
  {
    // A store that cannot be read leaves the buffer as it was, and that is looked at.
    const std::string_view excluded =
        scan.Read(kExcludedTypesCell) ? scan.Text(brain::offset::Translation(11)) : cell.Translation11.view();
    if (excluded.size() < kMaxExcludedTypes)
      rp.ExcludedTypes.assign(excluded);
    else
      rp.ExcludedTypes.clear();
  }

  // Only the part the last run could have filled is cleared (a few words of 2999 places).
  std::fill(rp.DTNodeCells.begin(), rp.DTNodeCells.begin() + std::clamp(rp.DTNodeCellsUsed, 0, kDTNodeCells) + 1, 0);
  rp.DTLearningEntries.fill(0);
  rp.DTLearningCount = 0;

  rp.DTInputCode = SentenceNumberCode(rp.SCAsNumber);
  ai.shell.MiscVar = rp.DTInputCode;
  if (Tracing(ai)) {
    Trace(ai, "DeeperThought...SCAsNumber:" + NumText(rp.SCAsNumber));
    Trace(ai, "DeeperThought...SCAsNumber as binary: " + rp.DTInputCode);
  }

  const int words = std::clamp(rp.DTWordCellCount, 0, kDTWordCells);
  // Only cells of the database get the code: a stray number must not write past its end. Each
  // word cell's code field is rewritten where it lies.
  bool lastWritten = true;
  for (int j = 1; j <= words; ++j) {
    const int c = rp.DTWordCells[std::size_t(j)];
    if (!IsCell(ai, c) || !scan.Read(c)) continue;
    std::array<unsigned char, brain::kTextSize> field;
    std::copy_n(scan.Fields().Bytes() + brain::offset::InputCode, brain::kTextSize, field.begin());
    brain::SetTextIn(field.data(), rp.DTInputCode);
    lastWritten = brain::WriteCellPart(ai, c, brain::offset::InputCode, field);
  }
  if (!lastWritten) {   // the buffer holds the code the store refused
    scan.Settle();
    cell.InputCode = rp.DTInputCode;
  }

  // Each word cell is read for its output code and links after its activation, where it lies.
  // The cell read last is loaded when the scan settles below; a cell it read before need not be:
  // an activation reads its cell whole before it looks at the buffer, and nothing else between
  // the reads looks there (an activation that stops before it reads its cell only shows notices).
  rp.DTNodeCellsUsed = std::min(9 * words, kDTNodeCells);
  for (int j = 1; j <= words; ++j) {
    const int c = rp.DTWordCells[std::size_t(j)];
    ai.engine.ProcessCellNumber = c;
    if (c >= 2 && c <= ai.brain.BDLastEntry) {
      if (Tracing(ai)) Trace(ai, "DeeperThought" + NumText(c) + " " + ai.engine.NNUseThisCode);
      engine::NNActivateCell(ai, c, "DeeperThought");
    } else {
      ai.shell.ScroleWords = "DT:  ERROR  cell number out of range:" + NumText(c);
      Scrole(ai);
    }
    // A number outside the store has no links.
    if (!IsCell(ai, c)) continue;
    if (!scan.Read(c)) {   // the buffer stays as the activation left it, as after a failed whole read
      scan.Drop();
      continue;
    }
    const std::string output(scan.Text(brain::offset::OutputCode));
    const auto links = scan.Fields().Links();
    for (int n = 1; n <= 9; ++n) {
      if (engine::SelectionDigit(output, n) != '1') continue;
      const int link = links[std::size_t(n - 1)];
      rp.DTNodeCells[std::size_t(9 * (j - 1) + n)] = link;
      if (link == 0) continue;
      ++rp.DTLearningCount;
      if (rp.DTLearningCount <= kDTLearningEntries) rp.DTLearningEntries[std::size_t(rp.DTLearningCount)] = c;
    }
  }

  std::string reply;
  for (int i = 1; i <= 9 * words; ++i) {
    const int n = rp.DTNodeCells[std::size_t(i)];
    if (n == 0 || !IsCell(ai, n) || !scan.Read(n)) continue;
    if (IsExcludedWordType(ai, scan.Int(brain::offset::Translation(4))) != 0) continue;
    const std::string_view w = scan.Text(brain::offset::Translation(6));
    if (Tracing(ai)) Trace(ai, "DeeperThought...word numbers:" + NumText(n) + " word: " + std::string(w));
    if (w.empty() || w.size() + reply.size() >= kMaxReply || Contains(reply, w)) continue;
    (reply += w) += ' ';
  }
  scan.Settle();
  reply.erase(reply.find_last_not_of(' ') + 1);

  p.OutPutFiltre[kDTSlot] = reply;
  p.OutputRQ[kDTSlot] = reply.empty() ? 0 : weight;
  ai.shell.ScroleWords = ai_text::Cut254("DT:  RQ:" + NumText(p.OutputRQ[kDTSlot]) + "  " + reply);
  if (reply.empty()) {
    p.NoOutputList += "DT ";
    ai.shell.ScroleWords.clear();
  } else {
    Scrole(ai);
  }
  rp.SCAsNumber = 0;
}

}  // namespace replies

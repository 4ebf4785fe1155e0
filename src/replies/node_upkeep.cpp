/*
 * Tidies the node links of one cell record at a time. Both functions read the cell into the shared
 * record buffer, edit NodeToCell there and write the cell back, whether or not a link changed; a
 * cell number below 1 or a failed read ends them before that. One turns repeated links into zeros,
 * and the other fills zeros from the input's word-cell list.
 */
#include "replies/node_upkeep.h"

#include <array>
#include <string>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_register.h"

namespace replies {

namespace {

constexpr int kMatrixScanFrom = 90;   // entries of the input's word-cell list looked at, last first
constexpr int kMaxCandidates = 20;

}  // namespace

void NNECleanNodes(Ai& ai) {
  const int cell = ai.shell.MiscInt;
  Trace(ai, "NNECleanNodes...cell:" + std::to_string(cell));
  if (cell <= 0 || !brain::ReadCell(ai, cell)) return;
  auto& links = ai.brain.NNExpandedFields.NodeToCell;
  for (int p = brain::kNodes; p >= 2; --p) {
    for (int q = p - 1; q >= 1; --q) {
      auto& high = links[std::size_t(p - 1)];
      const int low = links[std::size_t(q - 1)];
      // Once high is cleared, the zero test skips the remaining lower nodes: links 7, 4, 7 become
      // 7, 4, 0.
      if (high == 0 || low == 0 || high != low) continue;
      high = 0;
      Trace(ai, "NNECleanNodes...repeat found setting to 0...");
      Scrole(ai, {"LM:         repeat found setting to 0 node:" + ai_text::NumText(p)});
    }
  }
  brain::WriteCell(ai, cell);
}

void FillNodes(Ai& ai) {
  const int cell = ai.engine.ProcessCellNumber;
  if (cell < 1 || !brain::ReadCell(ai, cell)) return;
  auto& links = ai.brain.NNExpandedFields.NodeToCell;
  const auto& matrix = ai.replies.NNE6PMatrix;

  std::array<int, kMaxCandidates + 5> candidates{};   // [1..]: 0 where none was collected
  int collected = 0;
  for (int q = kMatrixScanFrom; q >= 1 && collected < kMaxCandidates; --q) {
    const int word = matrix[std::size_t(q)];
    if (word <= 0) continue;
    bool linked = false;
    for (int link : links) linked = linked || link == word;
    if (!linked) candidates[std::size_t(++collected)] = word;
  }

  int next = 1, empty = 0;
  for (auto& link : links) {
    if (link != 0) continue;
    ++empty;
    // With fewer candidates than empty links, the zeros behind them are stored and the link stays
    // empty: words 8 and 5 for three empty links give 8, 5, 0.
    link = candidates[std::size_t(next++)];
  }
  brain::WriteCell(ai, cell);

  std::string status = "LM:  FN:    Fill Nodes";
  for (int k = 1; k <= empty + 1; ++k) status += ai_text::NumText(candidates[std::size_t(k)]);
  Scrole(ai, {status});
}

}  // namespace replies

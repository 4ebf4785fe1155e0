#include "replies/six_point_search.h"

#include <array>
#include <string>
#include <string_view>

#include "brain/brain_file.h"
#include "pipeline/show_pass.h"
#include "replies/hold_input.h"
#include "replies/six_points.h"
#include "core/text.h"

namespace replies {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr std::string_view kDeadEnd = " V_END: ";

// One search: depth-first from the start cell, one level per depth. The trace (kept in ToPrint
// while the search runs, as the status of the search) lists the recorded cells and the end marks.
class PairSearch {
 public:
  explicit PairSearch(Ai& ai) : ai_(ai), rp_(ai.replies), trace_(ai.pipeline.ToPrint) {}

  void Run() {
    const int start = ai_.engine.ProcessCellNumber;
    rp_.NNE6PDone = 0;
    rp_.NNE6PMaxedCount = 0;
    rp_.NNE6PResetCount = 0;
    rp_.NNE6PPath.fill(0);
    rp_.NNE6PPathCount = 0;
    trace_ = NumText(start);
    rp_.NNE6PPath[++rp_.NNE6PPathCount] = start;

    const int weighted = rp_.FoundCount;
    for (int pass = 1; rp_.NNE6PDone != 1; ++pass) {
      pipeline::ShowPass(ai_);
      const auto links = brain::ReadCellLinks(ai_, start);
      for (int n = 1; n <= 6 && rp_.NNE6PDone == 0; ++n) {
        if (links[n - 1] == 0) continue;
        // While the weighted link exists, every non-empty link searches that same first cell.
        const bool hasWeighted = weighted >= 1 && weighted <= 6 && links[weighted - 1] != 0;
        const int first = hasWeighted ? links[weighted - 1] : links[n - 1];
        rp_.PCNLevel[1] = first;
        Record(first);
        if (rp_.NNE6PDone != 1) Level(1);
        if (rp_.NNE6PDone == 1) break;
        if (!Contains(trace_, "END:")) {
          trace_.clear();
          ++rp_.NNE6PResetCount;
        }
      }
      if (pass >= kSixPSearchPasses) rp_.NNE6PDone = 1;
      Pump();
    }
    Trace(ai_, "Glug to 6 levels maxed out count:" + NumText(rp_.NNE6PMaxedCount) +
                   ", ToPrint reset count:" + NumText(rp_.NNE6PResetCount));
  }

 private:
  // A cell joins the trace (and the path) unless the trace is full or already holds its number.
  void Record(int cell) {
    const std::string number = NumText(cell);
    if (trace_.size() >= kSixPTraceLength || Contains(trace_, number)) return;
    trace_ += number + " ";
    if (rp_.NNE6PPathCount < kSixPPathLength) rp_.NNE6PPath[++rp_.NNE6PPathCount] = cell;
  }

  void Mark(std::string_view text) {
    if (trace_.size() < kSixPTraceLength) trace_ += text;
  }

  void Match(int depth) {
    Mark(NumText(rp_.NNE6PTarget) + (depth == 1 ? ", END: " : ", END "));
    rp_.NNE6PDone = 1;
    Trace(ai_, "NNE6PGlug" + std::to_string(depth) + " Word match");
    NNE6PMatchFound(ai_);
  }

  // Examines the cell of this depth: a match when it is the target or links it; else each of its
  // links is searched one level deeper. The last level looks at node 1 only.
  void Level(int depth) {
    const int cell = rp_.PCNLevel[depth];
    const auto links = brain::ReadCellLinks(ai_, cell);
    const int target = rp_.NNE6PTarget;
    if (depth == kSixPSearchDepth) {
      if (links[0] == target) {
        Match(depth);
        Pump();
        return;
      }
      ++rp_.NNE6PMaxedCount;
      if (!Contains(trace_, "V_END:")) Mark(kDeadEnd);
      return;
    }
    for (int n = 1; n <= 6; ++n) {
      const int next = links[n - 1];
      if (next == target || cell == target) {
        Match(depth);
        break;
      }
      if (next != 0 && rp_.NNE6PDone != 1) {
        rp_.PCNLevel[depth + 1] = next;
        Record(next);
        Level(depth + 1);
      }
      if (rp_.NNE6PDone == 1) break;
      Pump();
    }
  }

  void Pump() { ai_.platform.loop().PumpPending(); }

  Ai& ai_;
  RepliesRegisters& rp_;
  std::string& trace_;
};

}  // namespace

void NNE6PMatchFound(Ai&) {}

void NNE6PGotBoth(Ai& ai) {
  {
    HoldInput hold(ai);
    PairSearch(ai).Run();
  }

  // The reply: the words of the first eight recorded cells, each once.
  auto& p = ai.pipeline;
  const auto& rp = ai.replies;
  p.ToPrint.clear();
  for (int k = 1; k <= 8; ++k) {
    const int cell = rp.NNE6PPath[k];
    if (cell <= 1 || !brain::ReadCell(ai, cell)) continue;
    const std::string word = ai.brain.NNExpandedFields.Translation6.str();
    if (!word.empty() && !Contains(p.ToPrint, word)) p.ToPrint += word + " ";
  }
  p.ToPrint = ai_text::Cut254(p.ToPrint);
  if (!p.ToPrint.empty()) NNE6PAddOutput(ai, p.ToPrint);
  Trace(ai, "NNE6PGotBoth output:" + p.ToPrint);
}

}  // namespace replies

#include "replies/six_points.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "keywords/word_store.h"
#include "replies/six_point_search.h"
#include "core/status_line.h"
#include "core/home_file.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "core/text_file.h"
#include "core/unchanged_file.h"

namespace replies {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr std::string_view kNoOutput = "6P:         no output";
constexpr std::string_view kRejected = "6P:         output rejected ";
constexpr std::string_view kMatrixFile = "weights\\6PMatrix.txt";

int Weight23(const Ai& ai) { return ai.shell.RQWeights[33]; }

// The direction counted for characters 7 to 9 of an input code ("000" and "111" count nothing).
struct DirectionRow {
  std::string_view code;
  int counter;
};
constexpr std::array<DirectionRow, 6> kDirections{{
    {"100", 1}, {"010", 2}, {"110", 3}, {"001", 4}, {"101", 5}, {"011", 6}}};

}  // namespace

void NNE6PAddOutput(Ai& ai, const std::string& text) {
  auto& rp = ai.replies;
  if (++rp.NNE6POutputCount > kSixPOutputs) rp.NNE6POutputCount = 1;
  rp.NNE6POutputs[rp.NNE6POutputCount] = text;
}

namespace {

// NNE6PInt7Direct with the record buffer loaded by `scan`: it ends holding the word cell, or cell
// 920 when the word cell cannot be read, once the scan settles.
void Int7Direct(Ai& ai, brain::CellScan& scan) {
  auto& p = ai.pipeline;
  const int cell = ai.engine.ProcessCellNumber;
  // The cell's input code first; then, of the fields f7..f12 of cell 920 (positions 1..6), the one
  // the code chooses is taken alone.
  std::string code;
  brain::CellFields word;
  const bool haveWord = word.Read(ai, cell);
  if (haveWord) code = word.Text(brain::offset::InputCode);
  brain::CellFields replies;
  const bool haveReplies = replies.Read(ai, kSixPRepliesCell);
  // A cell that cannot be read leaves the buffer holding cell 920, or as it was.
  if (!haveWord) {
    if (haveReplies) {
      code = replies.Text(brain::offset::InputCode);
    } else {
      scan.Settle();
      code = ai.brain.NNExpandedFields.InputCode.str();
    }
  }
  // The lowest position holding "0" decides, even when its field is empty.
  int chosen = 0;
  for (int pos = 6; pos >= 1; --pos)
    if (code.size() >= std::size_t(pos) && code[pos - 1] == '0') chosen = pos;
  // The reply is taken before the next read, into ToPrint's own room.
  if (chosen != 0) {
    if (haveReplies)
      p.ToPrint.assign(replies.Text(brain::offset::Translation(6 + chosen)));
    else
      p.ToPrint.clear();
  }
  if (haveWord || haveReplies) scan.Read(haveWord ? cell : kSixPRepliesCell);
  if (code.size() > 6) {
    const std::string_view direction = std::string_view(code).substr(6, 3);
    for (const DirectionRow& row : kDirections)
      if (direction == row.code) ai.replies.int7[row.counter] += 1;
  }
  if (!p.ToPrint.empty()) {
    NNE6PAddOutput(ai, p.ToPrint);
    p.ToPrint.clear();
    p.ReplyQuality = Weight23(ai) / 3;
  }
}

}  // namespace

void NNE6PInt7Direct(Ai& ai) {
  // The record buffer is left as reading cell 920 and then the cell would leave it.
  brain::CellScan scan(ai);
  Int7Direct(ai, scan);
}

void NNE6PFunctions(Ai& ai) {
  auto& p = ai.pipeline;
  auto& rp = ai.replies;
  const auto& cell = ai.brain.NNExpandedFields;
  rp.NNE6PTarget = 0;
  for (int k = 1; k <= 100; ++k) rp.NNE6POutputs[k].clear();
  p.ToPrint.clear();
  const int words = std::min(p.NumberOfWords, int(rp.int6.size()) - 1);

  // The word cells are read for a few fields each; the record buffer is loaded only with the cell
  // read last, before the pair search (which reads cells of its own and lets events run) and at
  // the end, as reading each whole in turn would have left it.
  brain::CellScan scan(ai);

  // Direct replies, one per input word cell.
  for (int k = 1; k <= words; ++k) {
    if (rp.int6[k] == 0) continue;
    ai.engine.ProcessCellNumber = rp.int6[k];
    Notifications(ai, "Processing input...NNE6PFunctions...");
    Int7Direct(ai, scan);
    p.ToPrint.clear();
  }

  // The one-step association of a two-word input: the word of the first word cell's node 6.
  std::string association;
  if (p.NumberOfWords == 2 && rp.int6[1] != 0 && scan.Read(rp.int6[1])) {
    const int linked = scan.Int(brain::offset::NodeCell(6));
    if (linked > 0 && scan.Read(linked) && !scan.Text(brain::offset::Translation(6)).empty())
      association = scan.Text(brain::offset::Translation(6));
  }

  // The pair searches: from the first word cell's weighted neighbour to the next word cell, then
  // from each word cell to the next.
  int start = 0;
  int bestWeight = 0;
  int chosenNode = 0;
  rp.FoundCount = 1;
  for (int q = 1; q <= std::min(p.NumberOfWords + 1, int(rp.int6.size()) - 1); ++q) {
    const int wordCell = rp.int6[q];
    if (wordCell == 0) continue;
    if (start == 0) {
      std::array<std::int32_t, brain::kNodes> links;
      if (scan.Read(wordCell)) {
        links = scan.Fields().Links();
      } else {   // the links of the cell the buffer holds
        scan.Settle();
        links = cell.NodeToCell;
      }
      for (int node = 1; node <= 6; ++node) {
        if (rp.int7[node] > bestWeight) {
          bestWeight = rp.int7[node];
          chosenNode = node;
          rp.FoundCount = node;
        }
      }
      if (chosenNode == 0) chosenNode = 1;
      if (links[chosenNode - 1] != 0) start = links[chosenNode - 1];
      for (int node = 6; start == 0 && node >= 1; --node) start = links[node - 1];
    } else {
      ai.engine.ProcessCellNumber = start;
      rp.NNE6PTarget = wordCell;
      if (start != 0 && wordCell != 0) {
        rp.NNE6PWord1 = start;
        rp.NNE6PWord2 = rp.NNE6PTarget;
        Notifications(ai, "Processing input...NNE6PGotBoth...");
        scan.Settle();
        NNE6PGotBoth(ai);
      }
      start = wordCell;
    }
  }
  scan.Settle();

  if (p.ToPrint.empty() && !association.empty()) {
    p.ToPrint = association;
    NNE6PAddOutput(ai, association);
    Trace(ai, "ToPrint = 1 level word association");
  }
  Notifications(ai, "Processing input...NNE6PEnd...");
}

void NNE6Process(Ai& ai) {
  auto& p = ai.pipeline;
  auto& rp = ai.replies;
  auto& sh = ai.shell;
  const int weight = Weight23(ai);
  if (weight != 0) {
    p.ReplyQuality = 0;
    p.ToPrint.clear();
    rp.NNE6POutputCount = 0;
    NNE6PFunctions(ai);
    sh.ScroleWords = kNoOutput;

    // The choice: a candidate holding the noun wins (the last such), else the first holding the
    // verb, else the first candidate when the producers left nothing in ToPrint.
    const std::string& noun = ai.analysis.Noun[0];
    const std::string& verb = ai.analysis.Verb[0];
    bool chosen = false;
    for (int k = 1; k <= kSixPOutputs; ++k) {
      std::string& candidate = rp.NNE6POutputs[k];
      if (candidate.empty()) continue;
      if (Contains(candidate, noun)) {
        p.ToPrint = candidate;
        chosen = true;
        p.ReplyQuality = weight;
      }
      if (Contains(candidate, verb) && !chosen) {
        p.ToPrint = candidate;
        chosen = true;
        p.ReplyQuality = weight;
      }
      if (!chosen && p.ToPrint.empty() && candidate.size() > p.ToPrint.size()) {
        p.ToPrint = candidate;
        p.ReplyQuality = weight / 2;
      }
      candidate.clear();
    }
    if (Contains(p.ToPrint, "X/")) p.ToPrint = "word added from TF to NNE";
    rp.NNE6POutputCount = 0;

    if (!p.ToPrint.empty()) {
      p.OutPutFiltre[kSixPSlot].clear();
      p.OutputRQ[kSixPSlot] = 0;
      // A single word must be a cell word; a text of several words is taken as it is.
      const bool accepted = Contains(p.ToPrint, " ") || brain::LookInTFFor(ai, p.ToPrint, "6p") == 1;
      if (accepted) {
        if (p.ReplyQuality == 0) p.ReplyQuality = weight / 2;
        p.OutPutFiltre[kSixPSlot] = p.ToPrint;
        p.OutputRQ[kSixPSlot] = p.ReplyQuality;
        ai_text::SetJoinedCut254(sh.ScroleWords, {"6P:  RQ:", ai_text::NumberText(p.OutputRQ[kSixPSlot]), "  ",
                                                  ai_text::WithoutLeadingBlanks(p.ToPrint)});
      } else {
        sh.ScroleWords = kRejected;
        p.ToPrint.clear();
        p.ReplyQuality = 0;
      }
    }
    if (sh.ScroleWords == kNoOutput || sh.ScroleWords == kRejected)
      p.NoOutputList += "6P ";
    else
      Scrole(ai);
  }
  p.ToPrint = keywords::CheckWordsBigVar(ai, p.ToPrint);
}

void NNE6PMatrixAdd(Ai& ai) {
  auto& rp = ai.replies;
  const int v = ai.shell.MiscInt;
  if (v <= 0) return;
  for (int k = 1; k <= rp.NNE6PMatrixCount; ++k)
    if (rp.NNE6PMatrix[k] == v) return;
  if (++rp.NNE6PMatrixCount > kSixPMatrixLimit) rp.NNE6PMatrixCount = 1;
  rp.NNE6PMatrix[rp.NNE6PMatrixCount] = v;
}

void NNE6pWriteMatrixFile(Ai& ai) {
  const auto& rp = ai.replies;
  if (rp.NNE6PMatrixCount > kSixPMatrixLimit) return;
  // One cell number a line, each line ended by CR LF, made in one room.
  const int count = std::max(rp.NNE6PMatrixCount, 0);
  std::string text;
  text.reserve(std::size_t(count) * 13);
  for (int k = 1; k <= count; ++k) {
    char digits[12];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, rp.NNE6PMatrix[k]).ptr).append("\r\n");
  }
  thread_local HomeFile matrixFile(kMatrixFile);
  const std::filesystem::path& path = matrixFile.Path(ai);
  const auto write = [&] { return ai_text::WriteIfChanged(path, text) != ai_text::Rewrite::Failed; };
  bool written = write();
  std::error_code ec;
  if (!written && !std::filesystem::is_directory(path.parent_path(), ec)) {   // a new start folder has none
    std::filesystem::create_directories(path.parent_path(), ec);
    written = write();
  }
  if (!written) {
    Trace(ai, "NNE6pWriteMatrixFile...FAIL");
    return;
  }
  for (int k = 0; k < count; ++k) Trace(ai, "NNE6pWriteMatrixFile...OK");
}

}  // namespace replies

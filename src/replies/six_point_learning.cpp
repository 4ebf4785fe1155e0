/*
 * Links word cells to the cells whose descriptions contain their words. NNETFWordsFind walks the
 * cell range given by the header cell; for a description whose type is not excluded, it sweeps
 * cells for words found in that text and points node 6 or 5 of the word's cell at the described
 * cell. LoadExcludedTypes has to run earlier for the stored type list to count beside the fixed
 * one. NNETF separately records the cell of an input word.
 */
#include "replies/six_point_learning.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "brain/brain_file.h"
#include "pipeline/input_driver.h"
#include "replies/hold_input.h"
#include "replies/six_points.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/time_text.h"

namespace replies {

using ai_text::Contains;
using ai_text::NumText;

namespace {

// Word types whose cells never give words to a reply: sentence-type, pattern, RAS, bridge,
// Learning Mode and sentence-code cells, special characters and the other system types.
constexpr std::array<std::int32_t, 27> kExcludedWordTypes{
    32, 40, 42, 43, 50, 51, 60, 61, 71, 72, 73, 96, 118, 119, 120, 124,
    125, 126, 127, 131, 132, 133, 134, 135, 136, 137, 138};

constexpr std::string_view kLearnNotice = "Processing input...6P learn...press ENTER or OK to stop process...";
constexpr std::size_t kMaxExcludedTypesText = 200;

std::string CellWord(Ai& ai, int n) {
  std::array<unsigned char, brain::kTextSize> field{};
  if (!brain::ReadCellPart(ai, n, brain::offset::Translation(6), field)) return {};
  return std::string(brain::TextIn(field.data()));
}

}  // namespace

void NNETF(Ai& ai, int position, int cell) {
  auto& rp = ai.replies;
  // A position outside int6 is not recorded there, but the cell still goes on to NNE6PMatrixAdd
  // through MiscInt.
  if (position >= 1 && position < int(rp.int6.size())) rp.int6[position] = cell;
  ai.shell.MiscInt = cell;
  NNE6PMatrixAdd(ai);
  ai.brain.FromTFCell = 0;
}

std::int32_t IsExcludedWordType(const Ai& ai, std::int32_t t) {
  if (std::find(kExcludedWordTypes.begin(), kExcludedWordTypes.end(), t) != kExcludedWordTypes.end()) return 1;
  // The type as a number text (a blank or the minus sign first) followed by a blank, looked for
  // without building a string.
  const std::string& listed = ai.replies.ExcludedTypes;
  if (listed.empty()) return 0;
  char text[16];
  text[0] = ' ';
  // Type 5 is looked for as " 5 ", so it does not match inside 15; type -5 is looked for as "-5 ".
  char* const from = t < 0 ? text + 1 : text;
  char* const end = std::to_chars(text + 1, text + sizeof text - 1, t).ptr;
  *end = ' ';
  return Contains(listed, std::string_view(from, std::size_t(end + 1 - from))) ? 1 : 0;
}

void LoadExcludedTypes(Ai& ai) {
  if (!brain::ReadCell(ai, kExcludedTypesCell)) return;
  const std::string list = ai.brain.NNExpandedFields.Translation11.str();
  // A list of 200 characters or more is dropped whole, leaving just the fixed types; a failed read
  // keeps the earlier list.
  ai.replies.ExcludedTypes = list.size() < kMaxExcludedTypesText ? list : std::string();
}

void NNETFWordsFind(Ai& ai) {
  auto& ui = ai.platform.ui();
  auto& rp = ai.replies;
  auto& sh = ai.shell;
  const auto& cell = ai.brain.NNExpandedFields;
  HoldInput hold(ai);

  const std::string box = ui.GetText(sh.AiWin, pipeline::kInputBox);
  rp.NNETFWordsFlag = 1;
  if (sh.CheckBox6 != 1) Notifications(ai, kLearnNotice);

  const auto header = brain::ReadCellLinks(ai, brain::kHeaderCell);
  const int last = header[0];
  const int first = std::max(header[1], 1);   // a range without a first cell starts at cell 1
  ai.brain.BrainSize = last;
  ai.brain.BDLastEntry = last;
  int remaining = last - first;
  int innerStart = first;

  for (int i = first; i <= last; ++i) {
    ai.analysis.TFScanCell = i;
    --remaining;
    if ((i - first + 1) % 11 == 0) Notifications(ai, std::string(kLearnNotice) + NumText(remaining));
    if (brain::ReadCell(ai, i)) {
      // Copied out because reading cell j below overwrites the buffer that cell refers to.
      const std::string description = cell.Translation12.str();
      if (!description.empty() && IsExcludedWordType(ai, cell.Translation4) == 0) {
        bool seenFull = false;
        for (int j = innerStart; j <= last; ++j) {
          const auto links = brain::ReadCellLinks(ai, j);
          if (links[5] != 0 && links[4] != 0) {
            // Cells whose nodes 5 and 6 are both taken: later cells start their sweep here.
            if (!seenFull) {
              innerStart = j;
              seenFull = true;
            }
            continue;
          }
          if (j == i || !Contains(description, " " + CellWord(ai, j))) continue;
          if (links[5] == i) continue;
          // The full record of j has to be in the buffer before a link is changed, as WriteCell
          // stores the buffer under j.
          brain::ReadCell(ai, j);
          // Node 6 fills before node 5: a cell with both free takes 40 in node 6, later 52 in node
          // 5, and is then full.
          if (links[5] == 0)
            ai.brain.NNExpandedFields.NodeToCell[5] = i;
          else
            ai.brain.NNExpandedFields.NodeToCell[4] = i;
          brain::WriteCell(ai, j);
          Trace(ai, "NNETFWordsFind, word found NNE number:" + NumText(j));
        }
      }
    }
    // Pending messages are handled between cells so that an edit of the input box or a cleared
    // NNETFWordsFlag can end the run; links already written stay.
    ai.platform.loop().PumpPending();
    if (ui.GetText(sh.AiWin, pipeline::kInputBox) != box || rp.NNETFWordsFlag == 0) break;
  }
  sh.LastInputTime = core::TimeOfDayText(ai);
  Notifications(ai, "");
}

}  // namespace replies

#include "replies/new_six_points.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "brain/brain_file.h"
#include "replies/six_point_learning.h"
#include "replies/six_points.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_register.h"

namespace replies {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr int kDefaultFirstCell = 2000;
constexpr std::size_t kMaxOutput = 230;
// The direction texts of directions 1..6; two blanks while no direction is found.
constexpr std::array<std::string_view, 7> kDirectionText{"  ", "NW", "SW", "S ", "SE", "NE", "N "};

// The first cell after ring k around a. Cell numbers come from the store, so the sum is taken wide.
std::int64_t EndMark(int a, int k) { return std::int64_t(a) + 3 * k * (k + 1) + 1; }

// The cell of ring k that a walk in the place's ring and direction visits.
std::int64_t RingCell(int a, RingPlace place, int k) { return EndMark(a, k) - place.ring * place.direction; }

// Looked at character by character: a search for any of a few characters looks for each of
// them at every place of the word.
bool UnfitWord(std::string_view word) {
  if (word.empty()) return true;
  for (const char c : word)
    if (c == '_' || c == '-' || c == '*') return true;
  return false;
}

std::string TrimTrailingBlanks(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

RingPlace FindRingPlace(int a, int b) {
  RingPlace place;
  if (b <= a) return place;   // no ring around a holds a cell before it
  for (int k = 1; k <= kSixPRings; ++k) {
    if (EndMark(a, k) <= b) continue;
    const int d = int(EndMark(a, k) - b);   // 1 .. 6k
    place.ring = k;
    // Six sectors of k cells each, counted back from the end mark; the ring's first cell (d = 6k)
    // belongs to the last sector.
    place.direction = std::min(d / k + 1, 6);
    return place;
  }
  return place;
}

std::vector<int> RingWalk(int a, RingPlace place) {
  std::vector<int> cells;
  for (int k = 1; k <= place.ring; ++k) {
    const std::int64_t cell = RingCell(a, place, k);
    if (cell <= std::numeric_limits<int>::max()) cells.push_back(int(cell));
  }
  return cells;
}

void New6pMethod(Ai& ai) {
  auto& p = ai.pipeline;
  auto& rp = ai.replies;
  const int weight = ai.shell.RQWeights[33];
  if (weight == 0) return;

  int a = kDefaultFirstCell;
  int b = brain::ReadCellLinks(ai, brain::kHeaderCell)[0];
  if (rp.NNE6PWord1 < rp.NNE6PWord2 && rp.NNE6PWord1 > 1999) {
    a = rp.NNE6PWord1;
    b = rp.NNE6PWord2;
  }
  if (rp.NNE6PWord1 >= rp.NNE6PWord2 && rp.NNE6PWord2 > 1999) {
    a = rp.NNE6PWord2;
    b = rp.NNE6PWord1;
  }
  if (b == 0) b = a <= std::numeric_limits<int>::max() - 18 ? a + 18 : std::numeric_limits<int>::max();
  if (Tracing(ai)) Trace(ai, "New6pMethod...GotBoth words: " + NumText(a) + ", " + NumText(b));

  const RingPlace place = FindRingPlace(a, b);
  std::string output, excluded, letters;
  const std::string_view direction = kDirectionText[place.direction];
  if (Tracing(ai))
    for (int k = 1; k <= place.ring; ++k)
      Trace(ai, "New6pMethod...math: " + NumText(k) + ", " + NumText(6 * k) + ", cells:" +
                    NumText(EndMark(a, k - 1)) + " to" + NumText(EndMark(a, k) - 1));
  // The ring cells are read for their word and type alone; the record buffer ends holding the
  // history cell when it is written, else the ring cell read last, as reading each whole would.
  brain::CellScan scan(ai);
  // Neighbouring cells are mostly of one word type: the last type's answer is kept.
  std::int32_t lastType = 0;
  bool lastExcluded = false, known = false;
  const auto excludedType = [&](std::int32_t type) {
    if (!known || type != lastType) {
      lastType = type;
      lastExcluded = IsExcludedWordType(ai, type) == 1;
      known = true;
    }
    return lastExcluded;
  };
  // The cells of RingWalk(a, place), visited as they are worked out.
  for (int k = 1; k <= place.ring; ++k) {
    const std::int64_t cell = RingCell(a, place, k);
    if (cell > std::numeric_limits<int>::max()) continue;
    if (!scan.Read(int(cell))) continue;
    const std::string_view word = scan.Text(brain::offset::Translation(6));
    const std::int32_t type = scan.Int(brain::offset::Translation(4));
    if (UnfitWord(word) || excludedType(type) || Contains(output, word)) continue;
    // One word per word type: a second word of a type already answered is set aside.
    const char letter = char((unsigned(type) + 35u) & 0xffu);
    if (letters.find(letter) != std::string::npos) {
      (excluded += word) += ' ';
    } else {
      (output += word) += ' ';
      letters += letter;
    }
    if (output.size() > kMaxOutput) break;
  }
  ai_text::CutTo254(output);
  ai_text::CutTo254(excluded);

  if (p.OutPutFiltre[kSixPSlot].empty() && !output.empty()) {
    p.OutPutFiltre[kSixPSlot] = output;
    p.OutputRQ[kSixPSlot] = weight;
  }
  if (!TrimTrailingBlanks(output).empty()) {
    ai_text::SetCut254(ai.shell.ScroleWords,
                       "6P2: OR: " + std::string(direction) + " SC: " + letters + " output: " + output);
    Scrole(ai);
    if (!excluded.empty()) {
      ai_text::SetCut254(ai.shell.ScroleWords, "6P2: EX:    " + excluded);
      Scrole(ai);
    }
  } else {
    p.NoOutputList += "6P2 ";
  }
  if (!excluded.empty() || !output.empty()) {
    auto& history = ai.brain.NNExpandedFields;
    const bool read = scan.ReadWhole(kSixPHistoryCell);
    history.Translation7 = output;
    history.Translation11 = excluded;
    // Read as the store holds it, the history cell changes in f7 to f11 alone: only they are
    // compared and written. A cell that could not be read is written whole, as the buffer holds it.
    if (read)
      brain::WriteBufferPart(ai, kSixPHistoryCell, brain::offset::Translation(7),
                             brain::offset::Translation(11) + brain::kTextSize);
    else
      brain::WriteCell(ai, kSixPHistoryCell);
  }
  scan.Settle();
  if (Tracing(ai))
    Trace(ai, "New6pMethod...direction: " + std::string(direction) + ", SC: " + letters + ", output: " + output);
}

}  // namespace replies

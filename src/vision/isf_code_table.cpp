#include "vision/isf_code_table.h"

#include <cmath>
#include <cstdint>

#include "brain/brain_file.h"
#include "core/text.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"
#include "vision/contour_walk.h"

namespace vision {

namespace {

using ai_text::NumText;

constexpr int kMatchCountRestart = 10000;

struct Search {
  int last = 0;      // the number of the last entry filled
  int count = 0;     // the match count of the (last) equal entry before any restart
  bool found = false;
};

// Counts every entry equal to the code; the status line names the last one (with its count when
// withCount).
Search Find(Ai& ai, const std::string& code, bool withCount) {
  auto& v = ai.vision;
  Search s;
  s.last = int(std::lround(ai_text::Val(v.ISFCodes[1])));
  if (s.last < 1) s.last = 0;
  if (s.last > kISFLastEntry) s.last = kISFLastEntry;
  for (int k = 2; k <= s.last; ++k) {
    if (v.ISFCodes[std::size_t(k)] != code) continue;
    int& count = v.ISFMatchCounts[std::size_t(k)];
    s.count = ++count;
    if (count > kMatchCountRestart) count = 1;
    ai.shell.ScroleWords = "K:   ISF:   match position:" + NumText(k) +
                           (withCount ? ", count:" + NumText(count) : std::string()) + ", code: " + code;
    s.found = true;
  }
  return s;
}

int Add(Ai& ai, const std::string& code, int last, int highest) {
  int n = last + 1;
  if (n > highest || n < 2) n = 2;   // entry 1 holds the count and is never a code
  ai.vision.ISFCodes[1] = NumText(n);
  ai.vision.ISFCodes[std::size_t(n)] = code;
  return n;
}

// The match count as nine digits into the cell's input code, the code into SwopVar, then the
// activation.
void Announce(Ai& ai, int cell, const std::string& code, int count, std::string_view caller) {
  ai.brain.NNExpandedFields.InputCode = engine::ConvertToBinary09(count);
  brain::WriteCell(ai, cell);
  ai.engine.SwopVar = code;
  engine::NNActivateCell(ai, cell, caller);
}

}  // namespace

void ISFLookupColourScan(Ai& ai, const std::string& code, int ratio, int steps) {
  ai.shell.ScroleWords = "K:   ISF:   code: " + code;
  const Search s = Find(ai, code, true);
  EndScanBusy(ai);
  if (ratio <= 0) return;
  if (!s.found) {
    const int n = Add(ai, code, s.last, kISFLastEntry);
    ai.shell.ScroleWords = "K:   ISF:   add position:" + NumText(n) + ", code: " + code;
    return;
  }
  if (ai_text::Contains(code, "2w")) {
    // A closed outline: only a slow one (more steps than ten times f3 of cell 1616) is announced.
    brain::ReadCell(ai, kImageTimeoutCell);
    Trace(ai, "ColourProcessor...CBTimeout:" + NumText(steps));
    if (std::int64_t(steps) > 10 * std::int64_t(ai.brain.NNExpandedFields.Translation3))
      Announce(ai, kImageTimeoutCell, code, s.count, "ColourProcessor");
    return;
  }
  brain::ReadCell(ai, kImageCodeCountCell);
  Announce(ai, kImageCodeCountCell, code, s.count, "ColourProcessor");
}

void ISFLookupGreyType(Ai& ai, const std::string& code, int total) {
  ai.shell.ScroleWords = "K:   ISF:   code: " + code;
  const Search s = Find(ai, code, false);
  if (total <= 0) return;
  if (!s.found) {
    Add(ai, code, s.last, kISFLastEntry - 1);
    return;
  }
  brain::ReadCell(ai, kImageCodeCountCell);
  Announce(ai, kImageCodeCountCell, code, s.count, "CPGreyType");
}

}  // namespace vision

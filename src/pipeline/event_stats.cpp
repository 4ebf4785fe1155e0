#include "pipeline/event_stats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "brain/brain_file.h"
#include "engine/nine_digit_code.h"
#include "platform/canvas.h"

namespace pipeline {

namespace {

constexpr int kWordTypeBase = 200;
constexpr int kLargeWordTypes = 256;
constexpr int kEditorInputCode = 201;          // controls of the cell editor
constexpr int kEditorPreviousInputCode = 230;

}  // namespace

void CountWordType(Ai& ai, int type) {
  const int position = type < kLargeWordTypes ? kWordTypeBase + type : kLargeWordTypes;
  ai.shell.EventCount[std::size_t(std::clamp(position, 0, shell::kEventCountSize - 1))] += 1;
}

namespace {

// Whether a text field holds the code and nothing more (TextIn of it equals the code).
bool Holds(const unsigned char* field, std::string_view code) {
  static_assert(brain::kTextSize > 9);
  return std::memcmp(field, code.data(), code.size()) == 0 && field[code.size()] == 0;
}

// Brings the cell of counter k, whose count was not the one its cell was last seen holding, up to
// date. False when the record buffer was left holding that cell (read and written whole), true when
// the cell was only looked at or written where it lies.
bool MirrorCounter(Ai& ai, int k) {
  auto& counts = ai.shell.EventCount;
  auto& cell = ai.brain.NNExpandedFields;
  auto& seen = ai.pipeline;
  auto& ui = ai.platform.ui();
  const std::size_t at = std::size_t(k);
  const int n = kFirstCounterCell + k;
  seen.MirroredVersions[at] = 0;
  const std::array<char, 9> digits = brain::NineDigits(counts[at]);
  const std::string_view code(digits.data(), digits.size());
  // The two codes lie next to each other in the record: one part read gives both.
  static_assert(brain::offset::PreviousInputCode == brain::offset::InputCode + brain::kTextSize);
  std::array<unsigned char, 2 * brain::kTextSize> stored;
  // Most counters are as stored: their record is compared as it lies in the file, without
  // filling the record buffer 175 times on every tick.
  const bool partRead = brain::ReadCellPart(ai, n, brain::offset::InputCode, stored);
  if (partRead && Holds(stored.data(), code) && Holds(stored.data() + brain::kTextSize, code)) {
    seen.MirroredCounts[at] = counts[at];
    seen.MirroredVersions[at] = ai.brain.BrainFile.Version(n);
    return true;
  }
  if (partRead) {
    // The two codes are written where they lie: the previous code takes the stored one.
    std::array<unsigned char, 2 * brain::kTextSize> codes = stored;
    brain::SetTextIn(codes.data() + brain::kTextSize, brain::TextIn(stored.data()));
    brain::SetTextIn(codes.data(), code);
    // The next tick looks again: it makes the previous code the same as the new one.
    if (!brain::WriteCellPart(ai, n, brain::offset::InputCode, codes)) return true;
    if (ai.brain.NNECellNumber == n && ai.brain.BrainDialog != 0) {
      ui.SetText(ai.brain.BrainDialog, kEditorInputCode, brain::TextIn(codes.data()));
      ui.SetText(ai.brain.BrainDialog, kEditorPreviousInputCode, brain::TextIn(codes.data() + brain::kTextSize));
    }
    return true;
  }
  brain::ReadCell(ai, n);
  // A write that would change nothing is left out: the same file content without 175 writes
  // on every tick.
  if (cell.InputCode == code && cell.PreviousInputCode == code) return false;
  cell.PreviousInputCode = cell.InputCode.str();
  cell.InputCode = code;
  brain::WriteCell(ai, n);
  if (ai.brain.NNECellNumber == n && ai.brain.BrainDialog != 0) {
    ui.SetText(ai.brain.BrainDialog, kEditorInputCode, cell.InputCode.view());
    ui.SetText(ai.brain.BrainDialog, kEditorPreviousInputCode, cell.PreviousInputCode.view());
  }
  return false;
}

// Clamps counters k, k + 1, ... into range up to the first whose cell is not known to hold its
// count, and returns that one (kMirroredCounters + 1 when there is none). The walk writes no
// cell: the store's versions are read without asking the store for each.
int NextToMirror(Ai& ai, int k) {
  auto& counts = ai.shell.EventCount;
  const auto& seen = ai.pipeline;
  const brain::RecordFile::VersionWalk version = ai.brain.BrainFile.Versions();
  for (; k <= kMirroredCounters; ++k) {
    const std::size_t at = std::size_t(k);
    // Most counts are in range and unchanged: this walk writes nothing for them.
    if (static_cast<unsigned>(counts[at]) > unsigned(engine::kMaxNineDigitValue))
      counts[at] = std::clamp(counts[at], 0, engine::kMaxNineDigitValue);
    // Unchanged since its cell was last seen holding it: nothing to compare or write. The cell's
    // version is asked for only when the count is the one it held.
    const std::uint64_t held = seen.MirroredVersions[at];
    if (seen.MirroredCounts[at] != counts[at] || held == 0 || held != version(kFirstCounterCell + k)) break;
  }
  return k;
}

}  // namespace

void StoreEventCounts(Ai& ai) {
  // False when the record buffer holds the last counter cell (read and written whole), true when
  // that cell was only looked at or written where it lies: the buffer is then filled at the end.
  bool readLast = true;
  for (int k = NextToMirror(ai, 1); k <= kMirroredCounters; k = NextToMirror(ai, k + 1))
    readLast = MirrorCounter(ai, k) || k < kMirroredCounters;
  // The buffer holds the last counter cell, as after reading every one of them.
  if (readLast) brain::ReadCell(ai, kFirstCounterCell + kMirroredCounters);
}

void ShowStats(Ai& ai) {
  auto& sh = ai.shell;
  if (sh.CheckBox6 == 1 || sh.ImageWindowShown != 1) return;
  auto& ui = ai.platform.ui();
  const platform::WindowId win = ai.vision.ImageWin;
  platform::Canvas* canvas = win != 0 ? ui.WindowCanvas(win) : nullptr;
  if (!canvas) return;
  const int h = ui.ClientRect(win).height, w = ui.ClientRect(win).width;
  constexpr platform::Rgb kBar{0, 255, 0}, kBase{255, 0, 0};
  for (int k = 1; k <= kGraphCounters; ++k) {
    const int v = std::clamp(sh.EventCount[std::size_t(k)], 0, h);
    canvas->Line(k, h - 2, k, h - 3 - v, kBar);
    canvas->Line(k, h - 1, w, h - 1, kBase);
  }
  ui.CanvasChanged(win);
}

}  // namespace pipeline

#include "engine/change_tracking.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "brain/brain_file.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/home_file.h"
#include "core/text_file.h"
#include "core/unchanged_file.h"
#include "devices/media.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"

namespace engine {

using ai_text::NumText;

namespace {

// The four code fields lie next to each other in the record: one part read gives all four.
static_assert(brain::offset::PreviousInputCode == brain::offset::InputCode + brain::kTextSize);
static_assert(brain::offset::OutputCode == brain::offset::InputCode + 2 * brain::kTextSize);
static_assert(brain::offset::PreviousOutputCode == brain::offset::InputCode + 3 * brain::kTextSize);

using Codes = std::array<unsigned char, 4 * brain::kTextSize>;

struct CodeChange {
  bool input = false;
  bool output = false;
  bool any() const { return input || output; }
};

// Which of the four code fields, as they lie one after another in a record, differ from their
// previous ones.
CodeChange ChangedIn(const unsigned char* codes) {
  const auto field = [&](int k) { return codes + std::size_t(k) * brain::kTextSize; };
  return {!brain::SameCode(field(0), field(1)), !brain::SameCode(field(2), field(3))};
}

// Which codes of cell n differ from their previous ones, read as the record lies in the file so
// that the unchanged cells (nearly all) never pass through the record buffer.
CodeChange ChangedCodes(Ai& ai, int n) {
  Codes codes;
  if (!brain::ReadCellPart(ai, n, brain::offset::InputCode, codes)) return {};
  return ChangedIn(codes.data());
}

// The bytes the marks of a changed cell write, from its four codes as they lie in the record
// (`codes`): the previous code of each changed code takes the code, as SetTextIn sets it (its text
// and a closing zero). They are bytes [first, first + size) of the codes; between two marks they
// are as read.
struct Marks {
  std::size_t first = 0, size = 0;
  std::array<unsigned char, 3 * brain::kTextSize> bytes;   // up to `size`, as Make made them

  void Make(const unsigned char* codes, CodeChange change) {
    const auto text = [&](int k) { return brain::TextIn(codes + std::size_t(k) * brain::kTextSize); };
    const auto markEnd = [](int k, std::string_view code) {
      return std::size_t(k) * brain::kTextSize + std::min(code.size(), brain::kTextSize - 1) + 1;
    };
    const std::string_view input = change.input ? text(0) : std::string_view();
    const std::string_view output = change.output ? text(2) : std::string_view();
    first = (change.input ? 1 : 3) * brain::kTextSize;
    const std::size_t end = change.output ? markEnd(3, output) : markEnd(1, input);
    size = end > first ? end - first : 0;   // none when neither code changed
    std::memcpy(bytes.data(), codes + first, size);
    if (change.input) brain::SetTextIn(bytes.data() + (brain::kTextSize - first), input);
    if (change.output) brain::SetTextIn(bytes.data() + (3 * brain::kTextSize - first), output);
  }
};

// The last cell as cell 1 names it, kept within the store: cells past its end read as blank
// records, which never changed. Cell 1's number is read without the record buffer when it can
// be, else cell 1 is read into it as a whole.
int LastCellToScan(Ai& ai) {
  std::array<unsigned char, 4> number;
  std::int64_t last = 0;
  if (!brain::ReadCellPart(ai, 1, brain::offset::NodeCell(1), number)) {
    brain::ReadCell(ai, 1);
    last = ai.brain.NNExpandedFields.NodeToCell[0];
  } else {
    last = brain::IntIn(number.data());
  }
  return int(std::min<std::int64_t>(last, ai.brain.BrainFile.RecordCount()));
}

// A cell whose codes differ from their previous ones, as the change check lists and marks it.
struct ChangedCell {
  int cell = 0;
  CodeChange change;
  bool atmfiic = false;   // a changed input of a cell whose tag program asks for the list
  Marks marks;            // made as the cell is read: nothing writes a listed cell before it is marked
  std::string word;
  // Not value-initialized: a list entry is made for every changed cell of every input, and its
  // marks are made in full before they are written.
  ChangedCell() {}
};

std::int32_t& Snapshot(Ai& ai, int s, int i) { return ai.engine.NNESnapshots[std::size_t(1000 * s + i)]; }

// The event list, one cell number a line; a message when it cannot be written.
bool WriteEventFile(Ai& ai, const std::vector<int>& cells) {
  std::vector<std::string> lines;
  for (int c : cells) lines.push_back(std::to_string(c));
  if (ai_text::ReplaceLines(HomePath(ai, kEventFile), lines)) return true;
  ShowMsg(ai, "Can't create file: NNECCNewFile.txt", "NNECCNew...file write error...");
  return false;
}

// Activates again every listed event cell whose tag program holds "eventactivate".
void ActivateEventCells(Ai& ai) {
  const auto lines = ai_text::ReadLines(ai, HomePath(ai, kEventFile), ai_text::FileKind::kText);
  if (!lines) return;
  for (const std::string& line : *lines) {
    const int c = ai_text::ValInt(line);
    if (c == 0 || !brain::ReadCell(ai, c)) continue;
    if (!ai_text::Contains(ai.brain.NNExpandedFields.WeightsMiscVar04.view(), "eventactivate")) continue;
    ai.engine.ProcessCellNumber = c;
    NNActivateCell(ai, c, "NNECCNew...eventactivate");
  }
}

}  // namespace

void AtmfiicAppend(Ai& ai) {
  ai.engine.AtmfiicMayExist = true;
  ai_text::AppendLine(HomePath(ai, kAtmfiicFile), std::to_string(ai.shell.MiscInt));
}

void NNECheckChange(Ai& ai) {
  auto& sh = ai.shell;
  thread_local HomeFile changeFilePath(kChangeFile);
  const std::filesystem::path& changeFile = changeFilePath.Path(ai);
  std::error_code ec;
  // The list is made anew for every check; once it is gone it only comes back through AtmfiicAppend.
  if (ai.engine.AtmfiicMayExist && (std::filesystem::remove(HomePath(ai, kAtmfiicFile), ec) || !ec))
    ai.engine.AtmfiicMayExist = false;

  // The list first, from the records as they lie in the file (nothing is marked yet).
  const int last = LastCellToScan(ai);
  // The check index names the cells whose codes differ; without it every cell is looked at.
  const brain::CellCheckIndex& checks = ai.brain.TFCheckIndex;
  // The list and its text are kept from one check to the next (a check runs after every input and
  // lists about as many cells as the last one did); a check inside another has its own.
  thread_local std::vector<ChangedCell> keptChanges;
  thread_local std::string keptList;
  thread_local bool keptInUse = false;
  std::vector<ChangedCell> ownChanges;
  std::string ownList;
  const bool useKept = !std::exchange(keptInUse, true);
  struct Release {
    bool release;
    ~Release() {
      if (release) keptInUse = false;
    }
  } const release{useKept};
  std::vector<ChangedCell>& changes = useKept ? keptChanges : ownChanges;
  std::string& list = useKept ? keptList : ownList;
  changes.clear();
  list.clear();
  // Each cell is read once, for its codes, and when they changed for its word and tag program
  // too: the marks below write only code bytes, so what is read here still holds when they run.
  brain::CellFields fields;
  const auto look = [&](int n) {
    if (!fields.Read(ai, n)) return;
    const unsigned char* record = fields.Bytes();
    const CodeChange change = ChangedIn(record + brain::offset::InputCode);
    if (!change.any()) return;
    ChangedCell& c = changes.emplace_back();
    c.cell = n;
    c.change = change;
    c.marks.Make(record + brain::offset::InputCode, change);
    c.word.assign(fields.Text(brain::offset::Translation(6)));
    c.atmfiic = change.input && ai_text::Contains(fields.Text(brain::offset::WeightsMiscVar04), "atmfiic");
  };
  if (checks.ready()) {
    const auto& marked = checks.CellsWithChangedCodes();
    changes.reserve(marked.size());
    for (auto it = std::lower_bound(marked.begin(), marked.end(), 2); it != marked.end() && *it <= last; ++it)
      look(*it);
  } else {
    for (int n = 2; n <= last; ++n) look(n);
  }
  list.reserve(changes.size() * 64);
  for (const ChangedCell& c : changes) {
    for (const auto& [changedOne, what] : {std::pair{c.change.input, "changed input:"}, std::pair{c.change.output, "changed output:"}}) {
      if (!changedOne) continue;
      // The cell number as NumText writes it, straight into the list.
      char number[21];
      (list += what).append(number, ai_text::PutNumText(number, c.cell)) += ' ';
      (list += c.word) += "\r\n";
    }
  }

  // Most inputs change the same cells, so the file often holds the list already. When the list
  // cannot be written, nothing is marked (the codes are listed next time) and no old list stays.
  int changedInputs = 0, changedOutputs = 0;
  if (ai_text::WriteIfChanged(changeFile, list) == ai_text::Rewrite::Failed) {
    std::filesystem::remove(changeFile, ec);
  } else {
    // Each code is marked where it lies (the previous code takes the new one): only the bytes the
    // marks may change are written.
    for (ChangedCell& c : changes) {
      if (c.change.input) {
        ++changedInputs;
        sh.MiscInt = c.cell;
        if (c.atmfiic) AtmfiicAppend(ai);
      }
      if (c.change.output) ++changedOutputs;
      brain::WriteCellPart(ai, c.cell, brain::offset::InputCode + c.marks.first,
                           std::span<const unsigned char>(c.marks.bytes).first(c.marks.size));
    }
  }
  // The record buffer is not loaded with the last marked cell (or cell 1): the check runs after
  // the reply, and nothing looks at the buffer before the reset reads cell 1 into it
  // (FindNNELastEntry). The UDP link, the short-term memory and the gap in time read a cell into
  // it before they look there, or leave it alone; the tones read each of their cells first.

  sh.EventCount[169] = changedInputs;
  sh.EventCount[170] = changedOutputs;
  // Built in place: the register keeps its room from one input to the next.
  std::string& words = sh.ScroleWords;
  ((words = "NNE: CFC:   changed inputs:") += NumText(changedInputs)) += ", changed outputs:";
  (words += NumText(changedOutputs)) += ", events:";
  words += NumText(ai.engine.NNEEventTotal);
  Scrole(ai);
}

void NNECCNew(Ai& ai) {
  auto& e = ai.engine;
  if (e.NNEEventOn != 1) return;

  const int s = e.NNESnapshotNo;
  for (int i = 1; i <= kWatchedCells; ++i) {
    const int cell = kFirstWatchedCell - 1 + i;
    const bool changed = ChangedCodes(ai, cell).any() && !brain::TagProgramHas(ai, cell, "eventno");
    Snapshot(ai, s, i) = changed ? i : 0;
  }
  if (++e.NNESnapshotNo < kSnapshots) return;
  e.NNESnapshotNo = 0;

  // Snapshot 0 is compared with snapshots 1 to 4, and each of 1 to 4 with 1 to 4 (itself included).
  int total = 0;
  std::vector<int> events;
  for (int i = 1; i <= kWatchedCells; ++i) {
    bool allEqual = true;
    for (int a = 0; a < kSnapshots; ++a) {
      for (int b = 1; b < kSnapshots; ++b)
        if (Snapshot(ai, a, i) != Snapshot(ai, b, i)) ++total;
      if (Snapshot(ai, a, i) != Snapshot(ai, 0, i)) allEqual = false;
    }
    if (!allEqual) events.push_back(kFirstWatchedCell - 1 + i);
  }
  Trace(ai, "Neural network event NNECCNewint03:" + NumText(total));

  if (total != 0) {
    if (WriteEventFile(ai, events)) {
      e.NNEEmptyListWritten = 0;
      if (ai.devices.R2D2On == 1) devices::Play6PMatrix(ai);
    }
    e.NNEEventTotal = total;
    const std::string code = ConvertToBinary09(total);
    Trace(ai, "Neural network event count:" + NumText(total) + " binary: " + code);
    e.NNUseThisCode = code;
    e.ProcessCellNumber = kChangeCountCell;
    NNActivateCell(ai, kChangeCountCell, "NNECCNew");
  } else if (e.NNEEmptyListWritten == 0) {
    WriteEventFile(ai, {});
    e.NNEEmptyListWritten = 1;
  }

  ActivateEventCells(ai);
}

}  // namespace engine

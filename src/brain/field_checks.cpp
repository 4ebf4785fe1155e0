#include "brain/field_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "brain/brain_file.h"
#include "brain/word_index.h"
#include "core/shell_services.h"
#include "core/status_line.h"
#include "core/text.h"

namespace brain {

using ai_text::NumText;

namespace {

constexpr std::size_t kLongestCheckedText = 250;
constexpr int kMaxErrorsBeforeStop = 10;
constexpr std::string_view kYesNoTitle = "SetNodeToCells";

// The seventeen text fields the field check measures.
std::array<const TextField*, 17> CheckedTexts(const BrainCell& c) {
  return {&c.Translation5, &c.Translation6, &c.Translation7, &c.Translation8, &c.Translation9,
          &c.Translation10, &c.Translation11, &c.Translation12, &c.InputCode, &c.PreviousInputCode,
          &c.OutputCode, &c.PreviousOutputCode, &c.WeightsFile, &c.CellAction, &c.Emotion,
          &c.WeightsMiscVar03, &c.WeightsMiscVar04};
}

// Trace line sent whatever the trace level.
void DebugLine(Ai& ai, const std::string& text) {
  ai.platform.debug().Write("[Ai " + ai.shell.AiName + "] " + text);
}

bool AskYesNo(Ai& ai, const std::string& question) {
  return ai.platform.ui().MessageBox(question, kYesNoTitle, platform::kMbYesNo) == platform::kIdYes;
}

int LastCell(Ai& ai) {
  ReadCell(ai, kHeaderCell);
  return ai.brain.NNExpandedFields.NodeToCell[0];
}

// The errors of the cell in the buffer, n being its number and last the scan's last cell.
int FieldErrors(const BrainCell& c, int n, int last) {
  int errors = 0;
  for (const TextField* t : CheckedTexts(c))
    if (t->size() > kLongestCheckedText) errors += CBFCount(n);
  for (int k = 1; k <= kNodes; ++k) {
    if (c.NodeToCell[k - 1] > last) errors += CBFCount(n);
    // Node 1 to-node of the header holds the last cell number of the last sort.
    if (!(n == kHeaderCell && k == 1) && c.NodeToNode[k - 1] > 9) errors += CBFCount(n);
  }
  if (c.OwnNumberStamp < 0) errors += CBFCount(n);
  for (int v : {c.Translation1, c.Translation2, c.Translation3, c.Translation4})
    if (v < 0) errors += CBFCount(n);
  return errors;
}

// Mode "keywords": when the activated cell's f1 is 1, clears node 5 links to 803 and node 6 links
// to 1 in cells 2 to last. Returns the repair counter (starting at 1 when the repair runs).
int RepairNodes5And6(Ai& ai, int last) {
  ReadCell(ai, ai.engine.ProcessCellNumber);
  if (ai.brain.NNExpandedFields.Translation1 != 1) return 0;
  int repaired = 1;
  auto& c = ai.brain.NNExpandedFields;
  for (int n = 2; n <= last; ++n) {
    if (!ReadCell(ai, n)) continue;
    bool changed = false;
    if (c.NodeToCell[4] == 803) c.NodeToCell[4] = 0, changed = true;
    if (c.NodeToCell[5] == 1) c.NodeToCell[5] = 0, changed = true;
    if (!changed) continue;
    WriteCell(ai, n);
    ++repaired;
  }
  return repaired;
}

void ClearInputBox(Ai& ai) {
  if (ai.shell.AiWin != 0) ai.platform.ui().SetText(ai.shell.AiWin, 2, "");
}

std::string InputBoxText(Ai& ai) {
  return ai.shell.AiWin != 0 ? ai.platform.ui().GetText(ai.shell.AiWin, 2) : std::string();
}

// f8..f11 of cells 2 to last: a field beginning with `from` gets those characters replaced by `to`.
void ReplaceFieldStarts(Ai& ai, std::string_view from, std::string_view to) {
  const int last = LastCell(ai);
  auto& c = ai.brain.NNExpandedFields;
  for (int n = 2; n <= last; ++n) {
    if (!ReadCell(ai, n)) continue;
    bool changed = false;
    for (int k = 8; k <= 11; ++k) {
      TextField& f = c.TextFieldF(k);
      const std::string_view text = f.view();
      if (text.substr(0, from.size()) != from) continue;
      f = std::string(to) + std::string(text.substr(from.size()));
      changed = true;
    }
    if (changed) WriteCell(ai, n);
  }
}

}  // namespace

std::string StartFolderText(const Ai& ai) {
  std::string folder = ai.home.string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

int CBFCount(int /*cell*/) { return 1; }

int CBFActionTwo(Ai& ai, int cell) {
  int count = 0;
  for (int link : ai.brain.NNExpandedFields.NodeToCell)
    if (link == cell) ++count;
  if (count > 0) Trace(ai, "CBFActionTwo...cell number in Node to Cell:" + NumText(cell));
  return count;
}

void CheckBrainFields(Ai& ai, std::string_view mode) {
  ReadCell(ai, kHeaderCell);
  ai.brain.BDLastEntry = ai.brain.NNExpandedFields.Translation1;
  const int last = ai.brain.BDLastEntry;

  // Records beyond the end of the file read as zeros and hold no error: the scan stops at the end.
  const int scanned = int(std::min<std::int64_t>(last, ai.brain.BrainFile.RecordCount()));
  // The check index tells which cells can hold an error or a self-link; the others are not read.
  const CellCheckIndex& checks = ai.brain.TFCheckIndex;
  const bool indexed = checks.ready() && ai.brain.BrainFile.IsOpen();
  const auto mayCount = [&](int n) {
    return !indexed || (checks.Flags(n) & (CellCheckIndex::kFieldFault | CellCheckIndex::kSelfLink)) != 0 ||
           checks.HighestLink(n) > last;
  };
  int errors = 0, selfLinks = 0, lastSeen = 0;
  for (int n = 1; n <= scanned; ++n) {
    lastSeen = n;
    if (!mayCount(n)) continue;
    if (!ReadCell(ai, n)) continue;
    const int found = FieldErrors(ai.brain.NNExpandedFields, n, last);
    selfLinks += CBFActionTwo(ai, n);
    if (found == 0) continue;
    errors += found;
    Trace(ai, "CheckBrainFields...CBFInt02...error cell:" + NumText(n));
    if (errors > kMaxErrorsBeforeStop) break;
  }
  // The record buffer holds the last cell looked at, as when every cell is read.
  if (indexed && lastSeen > 0) ReadCell(ai, lastSeen);

  std::string countLine = "CheckBrainFields...CBFInt02...error count:" + NumText(errors);
  if (mode == "keywords") {
    const int repaired = RepairNodes5And6(ai, last);
    ShowMsg(ai, "Count:" + NumText(repaired), "Stop");
    countLine += NumText(repaired);
  }
  DebugLine(ai, countLine);
  DebugLine(ai, "CheckBrainFields...CBFInt04...count:" + NumText(selfLinks));
}

void BrainCellErrors(Ai& ai) {
  const int last = LastCell(ai);
  auto& c = ai.brain.NNExpandedFields;
  ReadCell(ai, kCellErrorsCell);
  c.NodeToCell[1] = c.NodeToCell[0];
  WriteCell(ai, kCellErrorsCell);

  // The word index knows every cell's word, so the cells without one are found without a scan.
  const WordIndex& index = StoreWordIndex(ai);
  int count = 0;
  std::vector<int> first;
  for (int n = index.First("", kFirstTFCell, last); n != 0; n = index.First("", std::int64_t(n) + 1, last)) {
    if (n > index.CellCount()) {   // every record beyond the end of the file reads as empty
      for (int m = n; m <= last && first.size() < 9; ++m) first.push_back(m);
      count += last - n + 1;
      break;
    }
    ++count;
    if (first.size() < 9) first.push_back(n);
  }

  ReadCell(ai, kCellErrorsCell);
  c.NodeToCell[0] = count;
  for (int k = 3; k <= kNodes; ++k) {
    const std::size_t i = std::size_t(k - 3);
    c.NodeToCell[k - 1] = i < first.size() ? first[i] : 0;
  }
  WriteCell(ai, kCellErrorsCell);

  if (c.NodeToCell[0] != c.NodeToCell[1]) {
    core::NNActivateCell(ai, kCellErrorsCell, "BrainCellErrors");
    Notifications(ai, "BrainCellErrors...COUNT MISMATCH...activating cell: 1179");
  }
}

void SetNodeToCells(Ai& ai, int cell, int node, int first, int last) {
  const std::string question =
      cell == -1 ? "Are you sure you want to reset\r\nin cell field node:" + NumText(node) + ", to zero?"
                 : "Are you sure you want to remove all refrances\r\nto cell:" + NumText(cell) +
                       ", in Cell field:" + NumText(node);
  if (!AskYesNo(ai, question)) return;
  if (node < 1 || node > kNodes) return;   // there is no such node field
  auto& c = ai.brain.NNExpandedFields;
  for (int n = std::max(first, 1); n <= last; ++n) {
    if (!ReadCell(ai, n)) continue;
    if (cell == -1 || c.NodeToCell[node - 1] == cell) c.NodeToCell[node - 1] = 0;
    WriteCell(ai, n);
  }
}

void ResetNodes5And6(Ai& ai) {
  if (!AskYesNo(ai, "Are you sure you want to reset nodes 5 and 6 of all cells from 2000 upward?")) return;
  const int last = LastCell(ai);
  auto& c = ai.brain.NNExpandedFields;
  for (int n = kFirstTFCell; n <= last; ++n) {
    if (!ReadCell(ai, n)) continue;
    c.NodeToCell[4] = 0;
    c.NodeToCell[5] = 0;
    WriteCell(ai, n);
  }
}

void ResetTypes(Ai& ai) {
  int count = 0;
  if (AskYesNo(ai, "Are you sure you want to reset Type numbers?")) {
    ClearInputBox(ai);
    Notifications(ai, "Resetting Types at -1 to zero");
    const int last = LastCell(ai);
    auto& c = ai.brain.NNExpandedFields;
    for (int n = kFirstTFCell; n <= last; ++n) {
      if (!ReadCell(ai, n) || c.Translation4 != -1) continue;
      c.Translation4 = 0;
      WriteCell(ai, n);
      ++count;
    }
  }
  Notifications(ai, "Number of Types reset:" + NumText(count));
}

void ResetNode(Ai& ai) {
  if (!AskYesNo(ai, "Are you sure you want to reset a node number?\r\n"
                    "If yes enter the number into the input box then click YES"))
    return;
  const std::string text = InputBoxText(ai);
  ClearInputBox(ai);
  const double value = ai_text::Val(text);
  if (!(value > 0 && value < 10)) {
    Notifications(ai, "Out of range aborting process");
    return;
  }
  Notifications(ai, "Resetting node " + text + " to zero");
  // Only the bare digits 1 to 9 name a node; anything else passes the range test but clears nothing.
  const int node = text.size() == 1 && text[0] >= '1' && text[0] <= '9' ? text[0] - '0' : 0;
  const int last = LastCell(ai);
  auto& c = ai.brain.NNExpandedFields;
  for (int n = kFirstTFCell; n <= last; ++n) {
    if (!ReadCell(ai, n)) continue;
    if (node != 0) c.NodeToCell[node - 1] = 0;
    WriteCell(ai, n);
  }
}

void ChangeGetStartPath(Ai& ai) { ReplaceFieldStarts(ai, kStartPathMarker, StartFolderText(ai)); }

void ChangeToGetStartPath(Ai& ai) { ReplaceFieldStarts(ai, StartFolderText(ai), kStartPathMarker); }

}  // namespace brain

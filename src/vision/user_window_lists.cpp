// The list controls of the user window and the keyword "uwsave".
#include <filesystem>
#include <vector>

#include "brain/brain_file.h"
#include "brain/new_brain_data.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "vision/user_window.h"
#include "core/named_file.h"

namespace vision {

namespace {

using ai_text::Contains;
using ai_text::NumText;

bool UserWindowThere(Ai& ai) {
  return ai.vision.UserWin != 0 && ai.platform.ui().WindowExists(ai.vision.UserWin);
}

constexpr int kNoSelection = -1;

}  // namespace

// The place, title, tip and file name come from the record buffer, not from the cell number, so
// the caller must have read this cell into the buffer first.
void UWListCreate(Ai& ai, int cell) {
  auto& ui = ai.platform.ui();
  if (!UserWindowThere(ai)) return;
  const platform::WindowId w = ai.vision.UserWin;
  const brain::BrainCell& f = ai.brain.NNExpandedFields;
  // Taken before the control is added and put back by SetItems below: a list holding a, b with a
  // file of c, d ends as a, b, c, d. When the file cannot be read, the list is still made with the
  // old items.
  std::vector<std::string> items = ui.GetItems(w, cell);
  platform::ControlSpec spec{cell, platform::ControlKind::ListView,
                             {f.Translation1, f.Translation2, f.Translation3, f.Translation4},
                             f.Translation7.str(),
                             platform::kStyleBorder | platform::kStyleListHeader | platform::kStyleReportEnter};
  ui.AddControl(w, spec);
  if (const std::string_view tip = UserControlTip(f, cell); !tip.empty()) ui.SetToolTip(w, cell, tip);
  if (!f.Translation9.empty()) {
    if (auto lines = core::ReadNamedLines(ai, f.Translation9.view(), "NNETagsUWList", ai_text::FileKind::kText))
      items.insert(items.end(), lines->begin(), lines->end());
    else
      Trace(ai, "NNETagsUWList...FileRead error!");
  }
  ui.SetItems(w, cell, items);
  ui.SetValue(w, cell, kNoSelection);
}

// Only op 1 uses the record buffer, for the file name in f9, so the buffer must hold this list's
// cell then. The other ops work from the control and ToPrint alone.
std::string UWListGet(Ai& ai, int cell, int op) {
  auto& ui = ai.platform.ui();
  if (!UserWindowThere(ai) || !ui.HasControl(ai.vision.UserWin, cell)) return {};
  const platform::WindowId w = ai.vision.UserWin;
  std::vector<std::string> items = ui.GetItems(w, cell);
  const std::string& wanted = ai.pipeline.ToPrint;
  if (op == 1) {
    const std::string name = ai.brain.NNExpandedFields.Translation9.str();
    // Without a list file there is no name to add the "x" to.
    if (name.empty() || !core::WriteNamedLines(ai, FieldPath(ai, name + "x"), name + "x", "NNETagsUWList", items)) {
      Trace(ai, "NNETagsUWList...FileWrite error!");
      return {};
    }
    return items.empty() ? std::string() : items.back();
  }
  // With ToPrint empty, op 6 falls through and gives the selected item.
  if (op == 6 && !wanted.empty()) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!Contains(items[i], wanted)) continue;
      ui.SetValue(w, cell, int(i));
      return items[i];
    }
    return {};
  }
  const int selected = ui.GetValue(w, cell);
  // Covers both no selection (-1) and an index past the end, so the access below stays in range.
  if (selected < 0 || std::size_t(selected) >= items.size()) return {};
  std::string text = items[std::size_t(selected)];
  if (op == 7) {
    items.erase(items.begin() + selected);
    ui.SetItems(w, cell, items);
    // Clears the selection so that a second op 7 gives "" until an item is selected again, instead
    // of taking out the one that moved up.
    ui.SetValue(w, cell, kNoSelection);
  }
  return text;
}

void UWSave(Ai& ai, int mode, std::string_view prefix, std::string_view middle, std::string_view file,
            std::string_view suffix, std::string tag) {
  if (tag.empty()) tag = "<uwbutton>";
  const std::filesystem::path path = file.empty() ? HomePath(ai, "UWButtonCells.txt") : FieldPath(ai, file);
  const std::string exportFile = ai.keywords.KeywordFileParam;
  // Both names are checked before anything is removed or written, so a refusal of either leaves
  // the files as they were.
  if (!core::FileAllowed(ai, path, file, "uwsave") || (!exportFile.empty() && !core::FileAllowed(ai, exportFile, "uwsave")))
    return;
  if (!exportFile.empty()) {
    std::error_code ec;
    // The export below adds one block per cell, so blocks of an earlier run would otherwise stay
    // in front. The error code keeps a missing file from throwing.
    std::filesystem::remove(FieldPath(ai, exportFile), ec);
  }
  int count = 0;
  const int last = ai.brain.BDLastEntry;
  const brain::BrainCell& cell = ai.brain.NNExpandedFields;
  if (mode == 1 || mode == 2) {
    std::vector<std::string> lines;
    for (int n = 2; n <= last; ++n) {
      // The tag test comes first, so only matching cells are read. ReadCell then fills the buffer
      // that the reference cell looks at, which is where f7 below comes from.
      if (!brain::TagProgramHas(ai, n, tag) || !brain::ReadCell(ai, n)) continue;
      ++count;
      const std::string number = std::to_string(n);
      // For cell 12 with prefix "A", middle "=" and suffix ";", mode 1 gives "A12=12;" and mode 2
      // with f7 "Go" gives "A12=Go;".
      lines.push_back(std::string(prefix) + number + std::string(middle) +
                      (mode == 1 ? number : cell.Translation7.str()) + std::string(suffix));
    }
    // A failed write reports 0 tags, however many were found.
    if (!ai_text::WriteLines(path, lines, false, !file.empty())) count = 0;
  } else {
    // Each block is numbered by the editor's cell number, which is lent for the export.
    const int editorCell = ai.brain.NNECellNumber;
    for (int n = 2; n <= last; ++n) {
      if (!brain::TagProgramHas(ai, n, "<uw") || !brain::ReadCell(ai, n)) continue;
      ++count;
      ai.brain.NNECellNumber = n;
      brain::NewTFToText(ai, exportFile, "a");
    }
    ai.brain.NNECellNumber = editorCell;
  }
  ai.shell.ScroleWords = "KEY:        save user window tags found:" + NumText(count);
  Scrole(ai);
}

}  // namespace vision

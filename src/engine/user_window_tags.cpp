// The tags by which a cell drives its own control in the user window. The control's id is the
// cell number; the cell's fields are those of the record buffer.
#include "engine/user_window_tags.h"

#include <string>
#include <vector>

#include "core/text.h"
#include "vision/parse_colour.h"
#include "vision/user_window.h"

namespace engine {

namespace {

using ai_text::Contains;
using ai_text::NumText;

brain::BrainCell& Buffer(Ai& ai) { return ai.brain.NNExpandedFields; }

// A number other than 0 is not enough, since the window it names may be gone.
bool UserWindowThere(Ai& ai) {
  return ai.vision.UserWin != 0 && ai.platform.ui().WindowExists(ai.vision.UserWin);
}

// Without emptyFirst the present items are still in the list when UWListCreate runs.
void ListRefill(Ai& ai, int cell, bool emptyFirst) {
  if (emptyFirst) ai.platform.ui().SetItems(ai.vision.UserWin, cell, {});
  vision::UWListCreate(ai, cell);
}

// The items are read, extended and set again as a whole; an empty ToPrint becomes an empty first
// item.
void ListInsertTop(Ai& ai, int cell) {
  auto& ui = ai.platform.ui();
  if (!ui.HasControl(ai.vision.UserWin, cell)) return;
  std::vector<std::string> items = ui.GetItems(ai.vision.UserWin, cell);
  items.insert(items.begin(), ai.pipeline.ToPrint);
  ui.SetItems(ai.vision.UserWin, cell, items);
}

void ListClear(Ai& ai, int cell) { ai.platform.ui().SetItems(ai.vision.UserWin, cell, {}); }

struct ListCommand {
  std::string_view word;
  void (*run)(Ai& ai, int cell);
};

// The list commands a "uwlist" tag takes from SwopVar.
constexpr ListCommand kListCommands[] = {
    {"1", [](Ai& ai, int cell) { ListRefill(ai, cell, true); }},
    {"2", [](Ai& ai, int cell) { ListRefill(ai, cell, false); }},
    {"3", ListInsertTop},
    {"4", ListClear},
    {"5", [](Ai& ai, int cell) { vision::UWListGet(ai, cell, 1); }},
    {"6", [](Ai& ai, int cell) { ai.pipeline.ToPrint = vision::UWListGet(ai, cell, 6); }},
    {"7", [](Ai& ai, int cell) { ai.pipeline.ToPrint = vision::UWListGet(ai, cell, 7); }},
};

}  // namespace

void NNETagsUWImage(Ai& ai) {
  if (!UserWindowThere(ai)) return;
  vision::DrawUserWindowImage(ai, Buffer(ai));
}

// Adds the box's text to ToPrint, then empties the box and gives it the focus for the next entry.
// With "<ex:2>" in the Emotion field the text stays, so the next run adds it again.
void NNETagsUWTextIn(Ai& ai) {
  const int cell = ai.engine.ProcessCellNumber;
  if (Tracing(ai)) Trace(ai, "NNETagsUWTextIn...ProcessCellNumber:" + NumText(cell));
  if (!UserWindowThere(ai)) return;
  auto& ui = ai.platform.ui();
  const platform::WindowId w = ai.vision.UserWin;
  ai.pipeline.ToPrint = ai_text::Cut254(ai.pipeline.ToPrint + ui.GetText(w, cell));
  if (Contains(Buffer(ai).Emotion.view(), "<ex:2>")) return;
  ui.SetText(w, cell, "");
  ui.SetFocus(w, cell);
}

// SwopVar is cleared even when the window is missing or no word matches, so a command is never
// carried over to a later tag.
void NNETagsUWList(Ai& ai) {
  std::string& command = ai.engine.SwopVar;
  if (command.empty()) return;
  const int cell = ai.engine.ProcessCellNumber;
  if (UserWindowThere(ai)) {
    for (const ListCommand& c : kListCommands) {
      // The whole word must match: "3" inserts at the top, "03" does nothing. The search ends
      // after a run, because command is SwopVar itself and the handler may have changed it.
      if (c.word != command) continue;
      c.run(ai, cell);
      break;
    }
  }
  command.clear();
  if (Tracing(ai)) Trace(ai, "NNETagsUWList...ProcessCellNumber:" + NumText(cell));
}

// "uwcheck" only makes the cell a check box when the window is built.
void NNETagsUWCheck(Ai&) {}

// The result replaces ToPrint instead of adding to it. When message boxes are off, ToPrint stays
// as it was.
void NNETagsUWFile(Ai& ai) {
  if (ai.shell.UseMessageBoxes != 1) return;
  ai.pipeline.ToPrint = ai_text::Cut254(
      ai.platform.ui().FileRequester(ai.vision.UserWin, "File", "Any file (*.*)|*.*||", ai.home, false));
}

void NNETagsUWPrint(Ai& ai) {
  if (!UserWindowThere(ai)) return;
  auto& ui = ai.platform.ui();
  const platform::WindowId w = ai.vision.UserWin;
  const brain::BrainCell& cell = Buffer(ai);
  // Opacity, font and colours are set on the window first, because DrawText takes only the
  // position and the text.
  ui.SetTextOpaque(w, Contains(cell.Emotion.view(), "<ex:3>"));
  ui.SetFont(w, 0, platform::Font{cell.Translation11.str(), cell.Translation3, cell.Translation4});
  ui.SetColours(w, 0, vision::ColourOf(vision::ParseColour(ai, cell.Translation7.view())), ai.vision.UserWinBack);
  // A copy, so ToPrint keeps its line ends. "abc\r\n" is drawn as "abc"; breaks inside the text
  // remain.
  std::string text = ai.pipeline.ToPrint;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  ui.DrawText(w, cell.Translation1, cell.Translation2, text);
}

}  // namespace engine

/*
 * Gives genetic training its hidden window, its ranking list and the score texts shown in the cell
 * editor. A training run clears and refills the ranking and refreshes the score lines once per
 * generation. Events come back the other way: the handler only sets flags in ai.engine, which the
 * training loop and the background tick act on later. NNWin and BrainDialog are 0 while their
 * window is absent, and drawing is then skipped though the engine's values are still kept.
 */
#include "engine/network_window.h"

#include <algorithm>
#include <cmath>

#include "engine/cell_network.h"
#include "core/shell_services.h"
#include "core/text.h"

namespace engine {

using ai_text::NumText;

namespace {

void SetEditorText(Ai& ai, int control, std::string_view text) {
  auto& ui = ai.platform.ui();
  const platform::WindowId w = ai.brain.BrainDialog;
  if (w != 0 && ui.HasControl(w, control)) ui.SetText(w, control, text);
}

// NNRankItems is the master copy and the list control only mirrors it, so the ranking can be read
// without a window.
void ShowRankItems(Ai& ai) {
  auto& ui = ai.platform.ui();
  if (ai.engine.NNWin != 0 && ui.HasControl(ai.engine.NNWin, kNNRankListId))
    ui.SetItems(ai.engine.NNWin, kNNRankListId, ai.engine.NNRankItems);
}

}  // namespace

void OpenNNWindow(Ai& ai) {
  auto& ui = ai.platform.ui();
  platform::WindowSpec spec;
  spec.title = "Nural Network";
  spec.place = {0, 0, 315, 350};
  spec.visible = false;
  // The handler keeps a reference to ai, so ai must outlive the window.
  ai.engine.NNWin = ui.OpenWindow(spec, [&ai](const platform::Event& e) { NNWindowHandler(ai, e); });
  core::NNWindowFonts(ai);
  platform::ControlSpec list;
  list.id = kNNRankListId;
  list.kind = platform::ControlKind::ListView;
  list.place = {1, 1, 1, 1};
  list.text = "Hidden           ";
  ui.AddControl(ai.engine.NNWin, list);
  ai.shell.RealDecimals = 4;
  ui.ShowWindow(ai.engine.NNWin, false);
}

void CloseNNWindow(Ai& ai) {
  if (ai.engine.NNWin != 0 && ai.platform.ui().WindowExists(ai.engine.NNWin))
    ai.platform.ui().CloseWindow(ai.engine.NNWin);
  ai.engine.NNWin = 0;
}

void NNWindowHandler(Ai& ai, const platform::Event& e) {
  auto& ui = ai.platform.ui();
  using platform::EventKind;
  if (e.kind == EventKind::Control && e.control == kNNRestartButtonId) {
    // The window is never meant to be seen: hide it, close its controls 1 to 11 (the Restart
    // button comes back at the end of the next run) and ask the background tick for a new run.
    ui.ShowWindow(ai.engine.NNWin, false);
    for (int control = 1; control <= kNNClosedControls; ++control) ui.RemoveControl(ai.engine.NNWin, control);
    ai.engine.NNRestartFlag = 1;
  } else if (e.kind == EventKind::Close) {
    // Closing only hides the window: NNWin stays valid and the ranking list can still be filled.
    ai.engine.NNEnabled = 0;
    ui.ShowWindow(ai.engine.NNWin, false);
  } else if (e.kind == EventKind::Key && e.code == 27) {
    // train_net tests this flag after its event poll, so the generation in hand is finished first.
    ai.engine.NNStopFlag = 1;
  }
}

void NNRestartButton(Ai& ai) {
  auto& ui = ai.platform.ui();
  if (ai.engine.NNWin != 0 && ui.WindowExists(ai.engine.NNWin) && !ui.HasControl(ai.engine.NNWin, kNNRestartButtonId)) {
    platform::ControlSpec button;
    button.id = kNNRestartButtonId;
    button.kind = platform::ControlKind::Button;
    button.place = {210, 15, 80, 21};
    button.text = "Restart";
    ui.AddControl(ai.engine.NNWin, button);
  }
  // The forward pass must come first, because ShowNNScore copies the outputs it leaves in
  // NNWorking.
  NNForwardPass(ai);
  ShowNNScore(ai);
}

// Rounds to a whole number, halves away from zero, and pads to three places: 7.4 gives "  7.",
// 87.5 gives " 88." and 100 gives "100.".
std::string PercentPicture(double percent) {
  std::string digits = std::to_string(std::llround(percent));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  return digits + ".";
}

std::string NNScoreLine(const Ai& ai) {
  const auto& e = ai.engine;
  // With no pairs the full score is 0; the percentage then reads 0 rather than a division by zero.
  const double percent = e.NNMaxScore == 0 ? 0.0 : 100.0 * e.NNBestScore / e.NNMaxScore;
  return "Score:" + NumText(e.NNBestScore) + " /" + NumText(e.NNMaxScore) + "   (" + PercentPicture(percent) +
         "% )     ";
}

std::string NNGenerationsLine(const Ai& ai) { return "Generations:" + NumText(ai.engine.NNGeneration) + "      "; }

void ShowNNScoreLines(Ai& ai) {
  if (ai.brain.BrainDialog == 0) return;
  const auto& e = ai.engine;
  auto& made = ai.engine.NNScoreLinesMade;
  // The texts are rebuilt only when a number has changed; an empty score text means none was made
  // yet. They are still sent on each call, so a newly opened editor gets them too.
  if (made.score.empty() || made.best != e.NNBestScore || made.max != e.NNMaxScore || made.generation != e.NNGeneration) {
    made = {e.NNBestScore, e.NNMaxScore, e.NNGeneration, NNScoreLine(ai), NNGenerationsLine(ai)};
  }
  SetEditorText(ai, kEditorScoreLine, made.score);
  SetEditorText(ai, kEditorGenerationsLine, made.generations);
}

void ClearNNWindow(Ai& ai) {
  if (ai.engine.NNWin != 0) ai.platform.ui().ClearWindow(ai.engine.NNWin, platform::Colour{0, 0, 0});
}

void ShowNNScore(Ai& ai) {
  ClearNNWindow(ai);
  ShowNNScoreLines(ai);
  for (int n = 1; n <= 9; ++n)
    ai.engine.NNOutputBits[std::size_t(n)] = std::uint8_t(ai.engine.NNWorking.output[3][std::size_t(n)]);
}

void NNRankClear(Ai& ai) {
  ai.engine.NNRankItems.clear();
  ShowRankItems(ai);
}

// Needs a list already sorted greatest first. Between "0012/ 3" and "0007/ 5", "0009/ 1" lands in
// the middle; an equal text goes after those present.
void NNRankInsert(Ai& ai, std::string_view text) {
  auto& items = ai.engine.NNRankItems;
  // std::string compares by unsigned character code, a prefix being the smaller.
  const auto at = std::upper_bound(items.begin(), items.end(), text,
                                   [](std::string_view a, const std::string& b) { return a > b; });
  items.insert(at, std::string(text));
  ShowRankItems(ai);
}

// Takes the order as given and refreshes the control once for the whole ranking.
void NNRankSet(Ai& ai, std::vector<std::string> items) {
  ai.engine.NNRankItems = std::move(items);
  ShowRankItems(ai);
}

// k counts from 0, the best entry after a ranking; outside the list the result is empty.
std::string NNRankItem(const Ai& ai, int k) {
  const auto& items = ai.engine.NNRankItems;
  return k >= 0 && std::size_t(k) < items.size() ? items[std::size_t(k)] : std::string();
}

void ShowNNWindow(Ai& ai, bool show) {
  if (ai.engine.NNWin != 0) ai.platform.ui().ShowWindow(ai.engine.NNWin, show);
}

}  // namespace engine

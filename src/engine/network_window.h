// The hidden network window: its ranking list (kept in descending text order), its Restart button
// and close event wired to the training, and ShowNNScore, which latches the output layer of the
// working network into NNOutputBits and writes the training score into the cell editor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"
#include "core/ai.h"

namespace engine {

inline constexpr int kNNRankListId = 20;
inline constexpr int kNNRestartButtonId = 2;
inline constexpr int kNNClosedControls = 11;   // the Restart event closes controls 1 to 11
inline constexpr int kEditorScoreLine = 225;
inline constexpr int kEditorGenerationsLine = 226;

// Creates NNWin hidden, with its ranking list; sets four decimals for number texts.
void OpenNNWindow(Ai& ai);
void CloseNNWindow(Ai& ai);
void NNWindowHandler(Ai& ai, const platform::Event& e);
void NNRestartButton(Ai& ai);
void ShowNNScore(Ai& ai);
// Clears the network window to black.
void ClearNNWindow(Ai& ai);
// Only the two score lines of the cell editor (when it is open).
void ShowNNScoreLines(Ai& ai);

// The score lines of the cell editor; the percentage in the picture "###." (three places and a point).
std::string PercentPicture(double percent);
std::string NNScoreLine(const Ai& ai);
std::string NNGenerationsLine(const Ai& ai);

// The ranking list: items are kept sorted, the largest text (by character code) as item 0.
void NNRankClear(Ai& ai);
void NNRankInsert(Ai& ai, std::string_view text);
std::string NNRankItem(const Ai& ai, int k);   // "" beyond the end
// Replaces all items at once with texts already in descending order.
void NNRankSet(Ai& ai, std::vector<std::string> items);

// Shows or hides the network window.
void ShowNNWindow(Ai& ai, bool show);

}  // namespace engine

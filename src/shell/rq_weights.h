// The 28 Reply Quality weights: weight n is RQWeights [10 + n], settings record 100 + n and slider
// 100 + n of the settings dialog. As text they read "rq:" and the weights as digits, weight 1 first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "brain/reserved_cells.h"
#include "core/ai.h"

namespace shell {

using brain::kRQDefaultsText;
inline constexpr std::size_t kRQWeightTextLength = 31;

using RQWeightSet = std::array<std::uint8_t, 28>;   // [0] is weight 1

// The weights of a weights text: the character at position 3 + n gives weight n (a digit its
// value, anything else 0). Nothing when the text has fewer than 31 characters.
std::optional<RQWeightSet> ParseRQWeights(std::string_view text);
// Puts a set into RQWeights 11..38.
void ApplyRQWeights(Ai& ai, const RQWeightSet& weights);

// The current weights as text.
std::string RQWeightText(const Ai& ai);
// Sets the weights from f11 of cell KeywordCellNumber and writes them to the settings file.
void SetRQWeights(Ai& ai);
// The "RQ Defaults" button: the weights of cell 822.
void RQDefaults(Ai& ai);
// Draws new weights at random (0 to 9) and writes them to the settings file.
void RandomRQ(Ai& ai);
// The weights text; for callers other than the keyword commands it is also stored as a new cell
// whose word it is and whose keyword command sets the weights from it.
std::string SaveRQToTF(Ai& ai, std::string_view callerName);
// Shows the weights on the sliders and the digit row of the settings dialog.
void ShowRQWeights(Ai& ai);

}  // namespace shell

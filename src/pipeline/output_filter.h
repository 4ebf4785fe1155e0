// The output filter: the last rework of the chosen reply before it is said. Replies of some reply
// methods are reordered along the best-matching sentence-code pattern cell or rebuilt as subject,
// verb, other words and object; stop words (and, when asked, numbers) are dropped and the first
// letter is made a capital.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace pipeline {

inline constexpr int kOutputFiltreCell = 1605;   // flags (input code), threshold (f2), stop words (f11)
inline constexpr int kQNVRewriteCell = 909;      // phrases before the nouns of a QNV reply
inline constexpr std::string_view kDefaultOutputFilterFlags = "111111010";

// Reworks ToPrint. Runs only while the "Output filter" switch is on and repeats are not allowed,
// unless callerName is "NNETags".
void OutputFiltre(Ai& ai, std::string_view callerName);
// The words of text in the letter order of the best-matching pattern cell (type 32 or 60), each
// followed by a blank. MiscInt := the best score in percent, MiscInt6 := that cell (0 = none).
// Dissects the lower-cased text, so the word registers describe it afterwards.
std::string OutputFiltreFour(Ai& ai, std::string_view text, std::string_view callerName, int mode);
// The text rebuilt as subject, verb, other words and object; "" when longer than 250 characters.
// Mode 2 and 7 stop after the first complete sentence. Dissects ToPrint first for the callers
// "OutputFiltre" and "NNETags"; other callers' word registers are used as they stand.
std::string OutputFiltreTwo(Ai& ai, std::string_view text, std::string_view callerName, int mode);
// SearchWords := the first input word it does not contain yet.
void PickSearchWord(Ai& ai);

}  // namespace pipeline

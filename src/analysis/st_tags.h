// Reply templates: a text with placeholders in angle brackets filled from the current input.
// "<xx:>" (a sentence code in lower case) becomes the input word at that code's position,
// "<su:>" and "<so:>" the remembered subject and object when the codes do not name them.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace analysis {

// The template filled from codes (an STOutputCodes text) and the words of string5; at most 254
// characters, trailing blanks removed. A result holding "  - " loses every blank (compounds).
std::string STTags(Ai& ai, std::string_view templ, std::string_view codes);

}  // namespace analysis

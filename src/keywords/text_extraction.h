// Text extraction: a text or HTML file cut into short lower-case segments without markup, written
// one per line into its companion file (the name with "x" added) and collected in TextStore.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace keywords {

// The depths StripHtml keeps from one segment to the next within one file.
struct StripHtmlState {
  int tags = 0;       // "<" ... ">"
  int scripts = 0;    // "<script" ... "</script>"
  int braces = 0;     // "{" ... "}"
  int brackets = 0;   // "[" ... "]" (counted, never blocks)
};

// The segment without markup: letters, digits, blanks, "." and "," outside tags, scripts and
// braces, at most 239 characters, "nbsp" and "quot" (what is left of the entities) once each made
// a blank, blanks trimmed. A segment over 210 characters is cut to 210 with the message "Stop".
std::string StripHtml(Ai& ai, StripHtmlState& state, std::string_view segment);

// Extracts fileName (start folder in front unless absolute). Mode 2 only lower-cases the
// segments; any other mode strips markup. Segment number f2 of the record buffer (from 1) is
// picked, and with "checkwords" in the buffer's tag field its known words become ToPrint;
// otherwise ToPrint is left empty.
void ExtractWordsFile(Ai& ai, std::string_view fileName, int mode);

}  // namespace keywords

// The HTML output page: a template copied line by line into an output file, with the reply, the
// replies of other cells and whole files filled in where the template's markers ask for them.
#pragma once

#include <string>
#include <string_view>

#include "pipeline/html_page_registers.h"
#include "core/ai.h"

namespace pipeline {

// Writes the page of the given cell (831 when the number is below 2 or above the last cell).
// Template markers: "<aioutput>" (the reply in ToPrint), "<cell=N>" (the reply cell N leaves
// after its activation) and "<file=path>" (the whole line replaced by the lines of a file inside
// the start folder). Markers are only looked for in the template's own text, never in what was
// filled in. The replies filled in are HTML-escaped; the lines of an included file, which lies
// in the start folder, are HTML already and go in as they are.
void CreateHtmlNew(Ai& ai, int cell);

// The text with "&", "<", ">" and both quotes written as HTML entities.
std::string HtmlEscape(std::string_view text);

}  // namespace pipeline

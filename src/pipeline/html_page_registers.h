// Registers of the HTML output page.
#pragma once

namespace pipeline {

inline constexpr int kHtmlPageCell = 831;   // HtmlPageCell: f9 the template, f10 the output file

struct HtmlPageRegisters {
  int HtmlCell = kHtmlPageCell;   // the page cell of the next reply; -1 = a page was already written
};

}  // namespace pipeline

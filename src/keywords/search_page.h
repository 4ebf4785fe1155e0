// The lines of the text-file search results page: the head, the line after each file with a
// match, the summary and the footer. Texts from input and from files are escaped for HTML.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "core/ai.h"
#include "pipeline/html_page.h"

namespace keywords {

// Texts are escaped as every page of the Ai escapes them.
using pipeline::HtmlEscape;
// A snippet of the HTML form: "<", ">" and "/" become blanks (the reply of a search takes it so).
std::string BlankTagMarks(std::string_view snippet);
// A snippet as the page shows it: BlankTagMarks, then the rest is escaped.
std::string PageSnippet(std::string_view snippet);

// The counts of one search for its summary line.
struct SearchCounts {
  int visited = 0;         // files visited (a skipped results file too)
  int withoutMatch = 0;    // visited files without a matching line
  int total = 0;           // matching lines in all files
};

// Every page line ends in CR LF.
void WritePageLine(std::ostream& out, std::string_view line);
// "<html>" ... "<body>" and the heading; sets SearchHtmlFlag.
void WriteSearchHtmlHeader(Ai& ai);
// The line or lines after the snippets of a file with count matches (a link unless Firewall is on).
void WriteFileLine(Ai& ai, std::string_view path, int count);
// The summary line and the footer with the date and the start and end times.
void WriteSummaryAndFooter(Ai& ai, const SearchCounts& counts, std::string_view startTime);

}  // namespace keywords

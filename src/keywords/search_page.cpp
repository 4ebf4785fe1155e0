/*
 * Writes the search results page piece by piece into the shared stream SearchResultFile, which
 * must be open already. The header comes first and leaves the body open, a file line follows the
 * snippets of its file, and the summary comes last because it closes the body and the page. The
 * heading names the search by FixWeardFault, while the later lines use ToPrint, so ToPrint must
 * still hold the searched words then.
 */
#include "keywords/search_page.h"

#include "brain/field_checks.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/time_text.h"

namespace keywords {

using ai_text::NumText;

namespace {

std::string UpperWords(std::string_view text) {
  std::string out(text);
  // Upper case comes before escaping; the other way round, an entity such as "&amp;" would be
  // changed to "&AMP;".
  for (char& c : out) c = ai_text::Upper1252(c);
  return HtmlEscape(out);
}

std::string PageName(const Ai& ai) { return HtmlEscape(ai.shell.AiWinTitle); }

}  // namespace

std::string BlankTagMarks(std::string_view snippet) {
  std::string out(snippet);
  // One blank replaces one mark, so the length stays the same: "<b>x</b>" becomes " b x  b ".
  for (char& c : out)
    if (c == '<' || c == '>' || c == '/') c = ' ';
  return out;
}

// The marks are blanked first, so escaping is left with characters such as "&".
std::string PageSnippet(std::string_view snippet) { return HtmlEscape(BlankTagMarks(snippet)); }

void WritePageLine(std::ostream& out, std::string_view line) { out << line << "\r\n"; }

void WriteSearchHtmlHeader(Ai& ai) {
  auto& k = ai.keywords;
  // The flag is set before the first line is written, and nothing in the page writers sets it
  // back.
  k.SearchHtmlFlag = 1;
  auto& out = k.SearchResultFile;
  for (const char* line : {"<html>", "<head>", "<title>Ai search output</title>", "</head>", "<body>"})
    WritePageLine(out, line);
  WritePageLine(out, "<BIG><BIG><B>Search results for: " + UpperWords(k.FixWeardFault) + ", created by " +
                         PageName(ai) + "</B></BIG></BIG><br>");
}

void WriteFileLine(Ai& ai, std::string_view path, int count) {
  auto& out = ai.keywords.SearchResultFile;
  const std::string words = UpperWords(ai.pipeline.ToPrint);
  if (ai.shell.Firewall != 1) {
    WritePageLine(out, "<br><br><strong>" + words + ", was found" + NumText(count) + " time/s in the file: <br>");
    // The escaped path serves as both link target and link text, so a quote in a file name cannot
    // end the href attribute.
    const std::string shown = HtmlEscape(path);
    WritePageLine(out, "<a href=\"" + shown + "\">" + shown + "</a></strong><p></p>");
    return;
  }
  // No links to files: the path is shown from the start folder's last separator on.
  const std::string home = brain::StartFolderText(ai);
  // With the start folder "C:\Ai\", the path "C:\Ai\docs\a.txt" is shown as "\docs\a.txt". A path
  // outside that folder is shown in full.
  std::string_view shown = path;
  if (path.substr(0, home.size()) == home) shown = path.substr(home.size() - 1);
  WritePageLine(out, "<br><strong>" + words + ", was found" + NumText(count) + " time/s in the file: " +
                         HtmlEscape(shown) + " </strong><br>");
}

void WriteSummaryAndFooter(Ai& ai, const SearchCounts& counts, std::string_view startTime) {
  auto& out = ai.keywords.SearchResultFile;
  const std::string words = UpperWords(ai.pipeline.ToPrint);
  WritePageLine(out, "<p><strong>" + words + ", was found " + NumText(counts.total) + " times, in " +
                         NumText(counts.visited - counts.withoutMatch) + " files, " + NumText(counts.visited) +
                         " files were searched, " + NumText(counts.withoutMatch) +
                         " files did not contain the string.</strong></p>");
  const std::string date = core::DailyLogName(ai).substr(0, 10);   // dd-MM-yyyy
  WritePageLine(out, "<hr><strong>");
  WritePageLine(out, "Created by: " + PageName(ai));
  WritePageLine(out, "<br>Date: " + date);
  WritePageLine(out, "<br>Start at: " + std::string(startTime));
  // The end time is read while the footer is written, so this call belongs after the last file;
  // the start time has to be kept by the caller.
  WritePageLine(out, "<br>Finished at: " + core::TimeOfDayText(ai));
  WritePageLine(out, "</strong></body>");
  WritePageLine(out, "</html>");
}

}  // namespace keywords

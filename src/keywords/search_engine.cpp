/*
 * Fills candidate slot 12 from settings kept in one cell. After the weight test, f8 decides the
 * way: empty ends with no output, a text without "http" goes to ConnectionsFiles, and the rest
 * becomes an address built from f8, the escaped query words and f10. The download is then handed
 * to SortWords, whose inputs sit in shared registers, and f3 decides whether ToPrint or CONSummary
 * becomes the candidate.
 */
#include "keywords/search_engine.h"

#include <algorithm>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "keywords/context_words.h"
#include "keywords/download.h"
#include "keywords/keyword_call.h"
#include "keywords/file_sort.h"
#include "keywords/text_extraction.h"
#include "platform/url_download.h"

namespace keywords {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr int kSearchSlot = 12;
constexpr int kSearchWeight = 21;

void ShowLine(Ai& ai, const std::string& line) {
  ai.shell.ScroleWords = line;
  Scrole(ai);
}

// The search words of web mode, by the query mode f1.
std::string QueryWords(Ai& ai, int mode) {
  const auto& a = ai.analysis;
  std::string words = ai.pipeline.InputSentence;
  // Mode 1 builds on the noun and mode 2 takes the RAS word; with other values the whole input
  // sentence stays.
  if (mode == 1) {
    words = a.Noun[0];
    // The noun gets one companion at most: a later non-empty word replaces an earlier one, so a
    // known verb wins over both subject words.
    for (const std::string* other : {&a.SubjectWord2, &a.SubjectWord3, &a.Verb[0]})
      if (!other->empty()) words = a.Noun[0] + " " + *other;
  } else if (mode == 2) {
    words = ai.replies.RASWord;
    // "red-car" becomes "red+car"; EscapedWords must get the same mode to keep that plus.
    std::replace(words.begin(), words.end(), '-', '+');
  }
  // Leading blanks go, as in " runs" when the noun is empty. A text of blanks alone becomes empty,
  // which stops the search before an address is built.
  const std::size_t first = words.find_first_not_of(' ');
  return first == std::string::npos ? "" : words.substr(first);
}

// The words made safe for the address; the "+" that joins the parts of a RAS word stays a "+".
std::string EscapedWords(const std::string& words, int mode) {
  if (mode != 2) return platform::UrlEscape(words);
  std::string out;
  std::size_t start = 0;
  for (;;) {
    // Each part between plus signs is escaped alone and the plus is put back: "red+car" gives
    // "red", "+", "car". The last part has no plus after it and ends the loop.
    const std::size_t plus = words.find('+', start);
    out += platform::UrlEscape(words.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    if (plus == std::string::npos) break;
    out += '+';
    start = plus + 1;
  }
  return out;
}

void NoOutput(Ai& ai, std::string_view tag) {
  // The list is one text with a blank after each tag, so a tag can be looked up with Contains.
  ai.pipeline.NoOutputList += std::string(tag) + " ";
}

}  // namespace

void SearchEngine(Ai& ai) {
  auto& p = ai.pipeline;
  auto& kw = ai.keywords;
  // Weight n is stored at index 10 + n, here 31. At 0 the stage ends before it reads the cell or
  // touches slot 12.
  const int weight = ai.shell.RQWeights[std::size_t(10 + kSearchWeight)];
  if (weight == 0) return;
  brain::ReadCell(ai, kSearchEngineCell);
  // The cell's options, kept: the download and the word store read other cells through the buffer.
  const auto& cell = ai.brain.NNExpandedFields;
  const std::string start = cell.Translation8.str();
  const std::string end = cell.Translation10.str();
  const int mode = cell.Translation1;
  const int paragraph = cell.Translation3;
  const std::string options = cell.Translation11.str();
  const std::string excluded = cell.Translation7.str();

  // No address is built in: the input goes to no outside server until cell 910 names one.
  if (start.empty()) {
    ShowLine(ai, "SEN: RQ:" + NumText(p.OutputRQ[kSearchSlot]) + "  no output");
    NoOutput(ai, "SEN");
    return;
  }
  if (!Contains(start, "http")) {
    p.ToPrint = ConnectionsFiles(ai, start, 0);
    if (p.ToPrint.empty()) {
      // The tag is added only when the list lacks it, so one failed file search is not listed
      // twice.
      if (!Contains(p.NoOutputList, "CON")) NoOutput(ai, "CON");
      return;
    }
    p.OutPutFiltre[kSearchSlot] = p.ToPrint;
    p.OutputRQ[kSearchSlot] = weight;
    ShowLine(ai, "SEN: RQ:" + NumText(weight) + "  CON count:" + NumText(kw.CONCount) + ", " + p.ToPrint);
    return;
  }

  const std::string words = QueryWords(ai, mode);
  kw.DownloadFileName = HomePath(ai, "SENew.txt").string();
  if (words.empty()) {
    // Without query words the slot's quality is set to 0, so an older value cannot stay with it.
    p.OutputRQ[kSearchSlot] = 0;
    ShowLine(ai, "SEN: RQ:" + NumText(0) + "  no output");
    return;
  }
  // Words from the input are escaped: they cannot add parameters or change the path.
  kw.DownloadURL = start + EscapedWords(words, mode) + end;
  kw.DownloadState = 0;
  DownLoadFile(ai);
  if (Contains(ai_text::LowerCase(options), "extractwords")) {
    brain::ReadCell(ai, kSearchEngineCell);   // the extraction takes f2 and the tag field from it
    ExtractWordsFile(ai, kw.DownloadFileName, 0);
  }

  // SortWords takes the excluded words, the paragraph number and the options from registers. f7
  // and f11 still belong to the running keyword, so they are saved and put back; MiscInt keeps the
  // paragraph number.
  const std::string savedF7 = kw.KeywordF7, savedF11 = kw.KeywordF11;
  kw.KeywordF7 = excluded;
  ai.shell.MiscInt = paragraph;
  kw.KeywordF11 = options;
  SortWords(ai, kw.DownloadFileName);
  kw.KeywordF11 = savedF11;
  kw.KeywordF7 = savedF7;
  // A count of 0 means that no context line was found, so a summary left in the register must not
  // pass as a result below.
  if (kw.CONCount == 0) kw.CONSummary.clear();

  std::string prefix;
  // With a paragraph number the text in ToPrint is the candidate and the context summary is only
  // shown. With 0 the roles change: the summary fills the slot and ToPrint is only shown.
  if (paragraph != 0) {
    if (!p.ToPrint.empty()) {
      p.OutPutFiltre[kSearchSlot] = p.ToPrint;
      p.OutputRQ[kSearchSlot] = weight;
      ShowLine(ai, "SEN: RQ:" + NumText(weight) + "  " + p.ToPrint);
    } else {
      ShowLine(ai, "SEN: RQ:" + NumText(p.OutputRQ[kSearchSlot]) + "  no output");
      NoOutput(ai, "SEN");
    }
    if (!kw.CONSummary.empty())
      ShowLine(ai, "CON: RQ: 0  CON count:" + NumText(kw.CONCount) + ", " + kw.CONSummary);
    return;
  }
  if (!kw.CONSummary.empty()) {
    p.OutPutFiltre[kSearchSlot] = kw.CONSummary;
    p.OutputRQ[kSearchSlot] = weight;
    ShowLine(ai, "CON: RQ:" + NumText(weight) + "  CON count:" + NumText(kw.CONCount) + ", " + kw.CONSummary);
    prefix = "SEN: RQ: 0  ";
  } else {
    ShowLine(ai, "CON: RQ:" + NumText(p.OutputRQ[kSearchSlot]) + "  no output");
    NoOutput(ai, "CON");
    // Slot 12 is left as it was here; the prefix marks the text shown next as not taken.
    prefix = "SEN: RQ: 0  order at 0 output rejected, ";
  }
  if (!p.ToPrint.empty()) ShowLine(ai, prefix + p.ToPrint);
}

void SearchEngineCall(Ai& ai) { SearchEngine(ai); }

}  // namespace keywords

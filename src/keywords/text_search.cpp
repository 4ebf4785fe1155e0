// A plain-text form of the text-file search: enough for the reply methods that search the results
// of their own searches. The HTML results page, its summary and the search statistics come with
// the keyword tools.
#include "keywords/text_search.h"

#include <algorithm>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"

namespace keywords {

using ai_text::Contains;
using ai_text::LowerCase;

namespace {

constexpr const char* kDefaultResultsName = "searchresults.html";

std::string ResultsName(const brain::BrainCell& setup) {
  return setup.Translation7.empty() ? kDefaultResultsName : setup.Translation7.str();
}

bool NamesFullPath(std::string_view name) {
  return !name.empty() && (Contains(name, ":") || std::filesystem::path(std::string(name)).is_absolute());
}

// The snippet of a matching line: short lines whole, long ones cut around the match at blanks.
std::string Snippet(const std::string& lower, std::size_t p) {
  const std::size_t len = lower.size();
  if (len <= 160) return lower;
  const auto blankAt = [&](std::size_t from, std::size_t to) -> std::size_t {   // positions from 1
    for (std::size_t i = std::max<std::size_t>(from, 1); i <= std::min(to, len); ++i)
      if (lower[i - 1] == ' ') return i;
    return 0;
  };
  std::size_t start = blankAt(p > 20 ? p - 20 : 1, p);
  if (start == 0) start = p > 20 ? p - 20 : 1;
  std::size_t ahead = 0;
  if (p + 100 + 10 < len) ahead = 100;
  else if (p + 50 + 10 < len) ahead = 50;
  else if (p + 10 + 10 < len) ahead = 10;
  else if (p + 5 + 8 < len) ahead = 5;
  else if (p + 2 + 3 < len) ahead = 2;
  std::size_t end = blankAt(p + ahead, p + 200);
  if (end == 0) end = std::min(p + 200, len + 1);
  return lower.substr(start - 1, std::min<std::size_t>(end - start, 220));
}

}  // namespace

std::filesystem::path SearchResultsPagePath(Ai& ai) {
  brain::ReadCell(ai, kSearchSetupCell);
  const auto& setup = ai.brain.NNExpandedFields;
  if (NamesFullPath(setup.Translation10.view())) return FieldPath(ai, setup.Translation10.view());
  return HomePath(ai, "readout/" + ResultsName(setup));
}

void STFile(Ai& ai) {
  auto& k = ai.keywords;
  auto& toPrint = ai.pipeline.ToPrint;
  brain::ReadCell(ai, kSearchSetupCell);
  if (k.ParamSearchFlag != 1 && Contains(k.SearchFileName, ResultsName(ai.brain.NNExpandedFields))) {
    ai.shell.ScroleWords =
        "SBD: ERROR  results file being searched, or bad file read setup information, search aborted ";
    Scrole(ai);
    Trace(ai, "STFile...results file being searched...aborting");
    return;
  }
  const int lacking = k.SearchFileName.empty() ? 1 : toPrint.empty() ? 2 : toPrint == " " ? 3 : 0;
  if (lacking != 0) {
    Trace(ai, "STFile...information lacking...aborting...STControl:" + ai_text::NumText(lacking));
    return;
  }
  k.FoundCount = 0;
  const auto lines = ai_text::ReadLines(FieldPath(ai, k.SearchFileName));
  if (!lines) {
    ai.shell.ScroleWords = "SBD: ERROR: reading search file: " + k.SearchFileName;
    return;
  }
  if (toPrint != k.FixWeardFault) toPrint = k.FixWeardFault;
  const std::string words = LowerCase(toPrint);
  for (const auto& line : *lines) {
    const std::string lower = LowerCase(line);
    const std::size_t p = ai_text::InStr(lower, words);
    if (p == 0) continue;
    const std::string snippet = Snippet(lower, p);
    const bool refused = k.ParamSearchFlag == 1 && Contains(snippet, ">");
    if (!refused) {
      if (k.SearchResultFile.is_open()) k.SearchResultFile << snippet << "\r\n";
      k.SearchResultText = ai_text::Cut254(snippet);
    }
    ++k.FoundCount;
    if (k.FoundCount == 1) {
      k.STMStatusText = ai_text::Cut254(snippet);
      if (k.SearchTextFileFlag != 1) ai.pipeline.ReplyQuality = 6;
    }
  }
  Trace(ai, k.FoundCount != 0
                ? "STFile...' " + toPrint + " was found" + ai_text::NumText(k.FoundCount) + " times in the file " +
                      k.SearchFileName
                : "STFile...NOT found:" + toPrint + ", details...");
}

void SearchTextFile(Ai& ai, std::string_view callerName) {
  auto& k = ai.keywords;
  Trace(ai, "SearchTextFile..." + std::string(callerName));
  if (k.SearchFileMode.empty()) k.SearchFileMode = "w";
  const std::filesystem::path page = SearchResultsPagePath(ai);
  const brain::BrainCell setup = ai.brain.NNExpandedFields;
  std::error_code ec;
  std::filesystem::create_directories(page.parent_path(), ec);
  k.SearchResultFile.open(page, std::ios::binary | (k.SearchFileMode == "a" ? std::ios::app : std::ios::trunc));
  if (!k.SearchResultFile.is_open()) {
    ai.shell.ScroleWords = "SBD:        Problem creating the results file: " + ResultsName(setup);
    Scrole(ai);
  } else {
    if (!setup.Translation9.empty()) {
      k.SearchFileName = setup.Translation9.str();
      STFile(ai);
    }
    std::filesystem::path list = HomePath(ai, "data/indexfiles.txt");
    if (k.SearchInfoFile == kSearchSetupCell) {
      if (!setup.Translation11.empty()) list = FieldPath(ai, setup.Translation11.view());
    } else if (k.SearchInfoFile != 0 && brain::ReadCell(ai, k.SearchInfoFile) &&
               !ai.brain.NNExpandedFields.Translation9.empty()) {
      list = FieldPath(ai, ai.brain.NNExpandedFields.Translation9.view());
    }
    if (const auto files = ai_text::ReadLines(list)) {
      for (const auto& file : *files) {
        if (file.empty() || file == "end") break;
        if (Contains(file, ResultsName(setup))) continue;   // the results file itself is never searched
        k.SearchFileName = file;
        STFile(ai);
      }
    } else {
      ai.shell.ScroleWords = "SBD:        Problem opening the file with the search information ";
      Scrole(ai);
    }
    k.SearchResultFile.close();
  }
  brain::ReadCell(ai, kSearchSetupCell);
  ai.pipeline.ToPrint = k.FixWeardFault;
}

}  // namespace keywords

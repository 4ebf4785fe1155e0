// The text-file search: the words in ToPrint looked for, without regard to letter case, in one
// file named by the search set-up cell 819 and in every file of a list; a snippet of each matching
// line goes to the results page (HTML when its name holds "htm", else plain snippet lines).
#include "keywords/text_search.h"

#include <algorithm>
#include <fstream>

#include "analysis/file_to_input.h"
#include "brain/brain_file.h"
#include "brain/field_checks.h"
#include "core/input_file.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/time_text.h"
#include "keywords/file_index.h"
#include "keywords/search_page.h"
#include "pipeline/show_pass.h"
#include "core/named_file.h"

namespace keywords {

namespace fs = std::filesystem;
using ai_text::Contains;
using ai_text::LowerCase;
using ai_text::NumText;

namespace {

constexpr const char* kDefaultResultsName = "searchresults.html";
// Indexes into the shell's EventCount: STFile adds one to the first for a file it opened and to
// the second for a name it could not open.
constexpr int kFileOpened = 144, kFileNotOpened = 145;
// STFile empties ScroleWords at the next line read once it holds more than this many characters.
constexpr std::size_t kStatusRoom = 250;
// A line of a searched file may be of any length; this much of it is held and searched.
constexpr analysis::LineCut kSearchLine{1000000, 1000000, ""};

std::string ResultsName(const brain::BrainCell& setup) {
  return setup.Translation7.empty() ? kDefaultResultsName : setup.Translation7.str();
}

// A colon anywhere counts as a full path, so a name with a drive letter passes even where the
// platform's own path rules would call it relative.
bool NamesFullPath(std::string_view name) {
  return !name.empty() && (Contains(name, ":") || fs::path(std::string(name)).is_absolute());
}

std::string DefaultList(const Ai& ai) { return brain::StartFolderText(ai) + std::string(kDefaultIndexFile); }

// Notes in the log entry when other code changed the search words while messages ran.
void CheckWords(Ai& ai, const char* point) {
  // This makes a note and repairs nothing; STFile is what puts the words back from FixWeardFault.
  if (ai.pipeline.ToPrint != ai.keywords.FixWeardFault)
    ai.shell.LogFields[4] = std::string("ToPrint changed Message...search...") + point + "...";
}

void Status(Ai& ai, const std::string& text, bool show) {
  ai.shell.ScroleWords = text;
  ai.shell.LogFields[3] = text;
  if (show) Scrole(ai);
}

// The list of files to search, as SearchInfoFile chooses it (defaults written back).
fs::path ListFile(Ai& ai) {
  // Reading the chosen cell replaces the record buffer, so a caller that still needs the set-up
  // cell must copy it first. The list name comes from f11 of cell 819 but from f9 of another cell;
  // number 0 reads no cell and takes the default list.
  auto& k = ai.keywords;
  if (k.SearchInfoFile == 0) return HomePath(ai, kDefaultIndexFile);
  brain::ReadCell(ai, k.SearchInfoFile == kSearchSetupCell ? kSearchSetupCell : k.SearchInfoFile);
  auto& cell = ai.brain.NNExpandedFields;
  const int field = k.SearchInfoFile == kSearchSetupCell ? 11 : 9;
  if (cell.TextFieldF(field).empty()) {
    cell.TextFieldF(field) = DefaultList(ai);
    brain::WriteCell(ai, k.SearchInfoFile);
  }
  return FieldPath(ai, cell.TextFieldF(field).view());
}

// The mark of a running search at the top left of the main window, where the timer text stands
// (further right while the analog inputs are shown); the small display has no room for it.
void DrawSearchMark(Ai& ai) {
  if (ai.shell.CheckBox6 == 1 || ai.shell.AiWin == 0) return;
  const int x = ai.shell.RQWeights[9] == 1 ? 27 : 5;
  ai.platform.ui().DrawText(ai.shell.AiWin, x, 0, "STF... ");
}

// Whether a name from a list (or from cell 819) reaches the open results file: by a link, a ".."
// or a full path as well as by its own name.
bool IsResultsFile(Ai& ai, std::string_view name) {
  const auto& k = ai.keywords;
  if (!k.SearchResultFile.is_open() || k.SearchResultPath.empty() || name.empty()) return false;
  // The comparison is of the files themselves, not of their names. A name that cannot be resolved
  // sets ec and counts as a different file; STFile then meets the failure when it tries to open
  // it.
  std::error_code ec;
  return fs::equivalent(FieldPath(ai, name), k.SearchResultPath, ec) && !ec;
}

}  // namespace

bool OpenSearchResultFile(Ai& ai, const fs::path& path, bool append) {
  auto& k = ai.keywords;
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, the open below fails and the
  // return value tells the caller.
  fs::create_directories(path.parent_path(), ec);
  if (k.SearchResultFile.is_open()) k.SearchResultFile.close();
  core::OpenNamedOutput(ai, k.SearchResultFile, path, path.string(), "STFile",
                  append ? ai_text::WriteMode::kAppend : ai_text::WriteMode::kTruncate);
  // The path is kept just for an open file, so that IsResultsFile does not compare against a page
  // that failed to open.
  k.SearchResultPath = k.SearchResultFile.is_open() ? path : fs::path();
  return k.SearchResultFile.is_open();
}

std::string SearchSnippet(const std::string& lower, std::size_t p) {
  const std::size_t len = lower.size();
  if (len <= 160) return lower;
  // The first blank from `from` to `to` (positions from 1), or 0.
  const auto blankAt = [&](std::size_t from, std::size_t to) -> std::size_t {
    // Both bounds are clamped to the line, so callers may pass a window that runs past its end.
    for (std::size_t i = std::max<std::size_t>(from, 1); i <= std::min(to, len); ++i)
      if (lower[i - 1] == ' ') return i;
    return 0;
  };
  // The test comes before the subtraction because the type is unsigned: p = 5 would wrap to a huge
  // number instead of giving 1.
  const std::size_t windowStart = p > 20 ? p - 20 : 1;
  std::size_t start = blankAt(windowStart, p);
  if (start == 0) start = windowStart;   // no blank: cut at the window edge
  // The cut is looked for some way behind the match, as far as the line leaves room. With length
  // 300, p = 100 gives 100 (210 < 300) and the end is sought from 200 to 300; p = 290 gives 2 (295
  // < 300) and it is sought from 292.
  std::size_t ahead = 0;
  if (p + 100 + 10 < len) ahead = 100;
  else if (p + 50 + 10 < len) ahead = 50;
  else if (p + 10 + 10 < len) ahead = 10;
  else if (p + 5 + 8 < len) ahead = 5;
  else if (p + 2 + 3 < len) ahead = 2;
  std::size_t end = blankAt(p + ahead, p + 200);
  // The end is exclusive, hence len + 1 to keep the last character. With length 300, p = 290 and
  // no blanks, start is 270 and end 301, which gives the 31 characters 270 to 300.
  if (end == 0) end = std::min(p + 200, len + 1);   // no blank: cut at the window edge
  // Start lies at most 20 before p and end at most 200 after it, so the difference stays within
  // 220.
  return lower.substr(start - 1, std::min<std::size_t>(end - start, 220));
}

fs::path SearchResultsPagePath(Ai& ai) {
  brain::ReadCell(ai, kSearchSetupCell);
  const auto& setup = ai.brain.NNExpandedFields;
  // An f10 without a full path is ignored and the page goes to the readout folder under its f7
  // name.
  if (NamesFullPath(setup.Translation10.view())) return FieldPath(ai, setup.Translation10.view());
  return HomePath(ai, "readout/" + ResultsName(setup));
}

// Needs the words in both ToPrint and FixWeardFault, and the results file already open if snippets
// are to be written. The early returns before FoundCount is cleared leave the old count standing,
// so a caller that sums counts must zero it before each call.
void STFile(Ai& ai) {
  auto& k = ai.keywords;
  auto& sh = ai.shell;
  auto& toPrint = ai.pipeline.ToPrint;
  brain::ReadCell(ai, kSearchSetupCell);
  // The name test below looks for this text anywhere in the file name, so "old_searchresults.html"
  // is refused as well when the page has its default name. With ParamSearchFlag at 1 just the
  // comparison of the files themselves applies.
  const std::string resultsName = ResultsName(ai.brain.NNExpandedFields);
  // The file being written is never read: each match would lengthen it without end.
  if ((k.ParamSearchFlag != 1 && Contains(k.SearchFileName, resultsName)) || IsResultsFile(ai, k.SearchFileName)) {
    sh.ScroleWords = "SBD: ERROR  results file being searched, or bad file read setup information, search aborted ";
    Scrole(ai);
    Trace(ai, "STFile...results file being searched...aborting");
    return;
  }
  if (k.ParamSearchFlag == 1) k.SearchHtmlFlag = 0;
  // The code goes into the trace: 1 for no file name, 2 for no words, 3 for a single blank, which
  // would match almost any line.
  const int lacking = k.SearchFileName.empty() ? 1 : toPrint.empty() ? 2 : toPrint == " " ? 3 : 0;
  if (lacking != 0) {
    Trace(ai, "STFile...information lacking...aborting...STControl:" + NumText(lacking));
    return;
  }
  pipeline::ShowPass(ai);
  k.FoundCount = 0;
  const fs::path path = FieldPath(ai, k.SearchFileName);
  ai_text::InFile in;
  if (!core::OpenNamedInput(ai, in, path, k.SearchFileName, "STFile", ai_text::FileKind::kSearchedText)) {
    // With Firewall at 1, a path outside the start folder leaves here, without the not-opened
    // count and the error text below.
    if (ai.shell.Firewall == 1 && !InsideStartFolder(ai, path)) return;
    sh.EventCount[kFileNotOpened] += 1;
    sh.ScroleWords = ai_text::Cut254("SBD: ERROR: reading search file: " + k.SearchFileName);
    Trace(ai, "STFile...NOT found:" + toPrint + ", details...");
    k.FileIndexSearch = 0;
    return;
  }
  sh.EventCount[kFileOpened] += 1;
  // Messages handled between files can change ToPrint, so the saved words win. This must come
  // before the lower-case copy is taken, or the wrong words would be searched for.
  if (toPrint != k.FixWeardFault) {
    Trace(ai, "STFile...FixWeardFault variable swop pre ToPrint: " + toPrint + ", FixWeardFault: " + k.FixWeardFault);
    toPrint = k.FixWeardFault;
    sh.LogFields[4] = toPrint + " message...PattenRecognition...STFile...";
  }
  std::error_code ec;
  const auto fileSize = fs::file_size(path, ec);
  const std::string words = LowerCase(toPrint);
  const bool f3Break = ai.brain.NNExpandedFields.Translation3 == 24;
  auto& out = k.SearchResultFile;
  std::size_t readSoFar = 0;
  // Returning true goes on to the next line. At most one match is taken from a line, so FoundCount
  // counts matching lines: a line holding the words three times adds 1.
  analysis::ForEachLine(in, [&](const std::string& line) {
    if (sh.ScroleWords.size() > kStatusRoom) {
      sh.ScroleWords.clear();
      sh.LogFields[4] = "SCR:        scrole var overload just after DO Variable overload...STFile...";
    }
    readSoFar += line.size();
    if (line.size() < words.size()) return true;   // too short to hold the words (an empty line)
    const std::string lower = LowerCase(line);
    const std::size_t p = ai_text::InStr(lower, words);
    if (p == 0) return true;
    const std::string snippet = SearchSnippet(lower, p);
    if (f3Break && out.is_open()) WritePageLine(out, "<br>");
    if (k.SearchHtmlFlag == 1) {
      if (!snippet.empty()) WritePageLine(out, "<br>");
      WritePageLine(out, PageSnippet(snippet));
      // Overwritten at each match, so the last snippet is what remains for FileIndexSearchCommand
      // to use as the reply.
      k.SearchResultText = ai_text::Cut254(BlankTagMarks(snippet));
    } else if (!(k.ParamSearchFlag == 1 && Contains(snippet, ">"))) {
      // With ParamSearchFlag at 1 a snippet holding ">" does not get here: it is neither written
      // nor kept as the result text, yet it still counts as found.
      if (out.is_open()) WritePageLine(out, snippet);
      k.SearchResultText = ai_text::Cut254(snippet);
    }
    ++k.FoundCount;
    // The first match alone sets the status texts and the reply quality; HowLongFile is the number
    // of characters read up to and including that line.
    if (k.FoundCount == 1) {
      k.STMStatusText = ai_text::Cut254(snippet);
      sh.ScroleWords = "SBD:        Length:" + NumText(std::int64_t(ec ? 0 : fileSize)) + ", BigVar:" +
                       NumText(std::int64_t(line.size())) + ", HowLongFile:" + NumText(std::int64_t(readSoFar));
      if (k.SearchTextFileFlag != 1) ai.pipeline.ReplyQuality = 6;
    }
    return true;
  }, kSearchLine);
  if (k.FoundCount != 0) {
    if (k.SearchHtmlFlag == 1) WriteFileLine(ai, k.SearchFileName, k.FoundCount);
    Trace(ai, "STFile...' " + toPrint + " was found" + NumText(k.FoundCount) + " times in the file " + k.SearchFileName);
  } else {
    Trace(ai, "STFile...NOT found:" + toPrint + ", details...");
  }
  k.FileIndexSearch = 0;
}

// The caller must put the words into FixWeardFault beforehand: STFile searches for that copy, and
// ToPrint is set from it at the end.
void SearchTextFile(Ai& ai, std::string_view callerName) {
  auto& k = ai.keywords;
  Trace(ai, "SearchTextFile..." + std::string(callerName));
  ai.analysis.SkipRAS = 1;
  const std::string startTime = core::TimeOfDayText(ai);
  SearchCounts counts;
  int entered = 0;
  k.SearchHtmlFlag = 0;
  CheckWords(ai, "A");

  brain::ReadCell(ai, kSearchSetupCell);
  auto& setupCell = ai.brain.NNExpandedFields;
  if (setupCell.Translation7.empty()) {
    setupCell.Translation7 = kDefaultResultsName;
    brain::WriteCell(ai, kSearchSetupCell);
  }
  if (setupCell.Translation11.empty()) {
    setupCell.Translation11 = DefaultList(ai);
    brain::WriteCell(ai, kSearchSetupCell);
  }
  // A copy, not a reference: SearchResultsPagePath, STFile and ListFile all read cells into the
  // same record buffer, and f9 is still needed after the first of them.
  const brain::BrainCell setup = setupCell;
  const std::string resultsName = ResultsName(setup);
  if (k.SearchFileMode.empty()) k.SearchFileMode = "w";
  std::error_code ec;
  if (!OpenSearchResultFile(ai, SearchResultsPagePath(ai), k.SearchFileMode == "a")) {
    Status(ai, "SBD:        Problem creating the results file: " + resultsName, true);
  } else {
    if (k.ParamSearchFlag != 1 && Contains(resultsName, "htm")) WriteSearchHtmlHeader(ai);
    pipeline::ShowPass(ai);
    CheckWords(ai, "B");
    // Call once after each name, while FoundCount still belongs to it. Three files with 0, 2 and 5
    // matching lines give visited 3, withoutMatch 1 and total 7.
    const auto count = [&] {
      counts.visited += 1;
      if (k.FoundCount == 0) counts.withoutMatch += 1;
      counts.total += k.FoundCount;
    };
    k.FoundCount = 0;
    // The single file of f9 is searched before the list, so its snippets come first on the page.
    // If the list names it too, it is searched and counted again.
    if (!setup.Translation9.empty()) {
      k.SearchFileName = setup.Translation9.str();
      STFile(ai);
      ++entered;
      count();
    }
    const fs::path list = ListFile(ai);
    ai_text::InFile in;
    if (!core::OpenNamedInput(ai, in, list, list.string(), "SearchTextFile", ai_text::FileKind::kFileList)) {
      Status(ai, "SBD:        Problem opening the file with the search information ", true);
    } else {
      const auto listSize = fs::file_size(list, ec);
      std::size_t charsRead = 0;
      k.SendToSearchTextFile = list.string();
      analysis::ForEachLine(in, [&](const std::string& line) {
        // Zeroed here because STFile can return before doing so; otherwise the previous file's
        // matches would be added again for this name.
        k.FoundCount = 0;
        k.SearchFileName = line;
        charsRead += line.size();
        CheckWords(ai, "C");
        if (line == "end") return false;
        // An empty line ends the list just as "end" does, so names below a blank line are not
        // reached.
        if (line.empty()) {
          ai.shell.LogFields[4] = "fullocation = nowt Message...search...";
          return false;
        }
        DrawSearchMark(ai);
        if (!Contains(line, resultsName)) {   // the results page itself is never searched
          STFile(ai);
          ++entered;
        }
        // A skipped results page is counted too, as visited and without a match; the entered
        // number in the trace leaves it out.
        count();
        Notifications(ai, "Processing input...STF...searching:" + NumText(std::int64_t(charsRead)) +
                              " of:" + NumText(std::int64_t(ec ? 0 : listSize)));
        // Keeps the windows live between files. Handlers that run here may change ToPrint, which
        // the check at the next name notes.
        ai.platform.loop().PumpPending();
        return true;
      });
    }
    // The summary must be written before the close below, and is written even when the list could
    // not be opened.
    if (k.SearchHtmlFlag == 1) WriteSummaryAndFooter(ai, counts, startTime);
    k.SearchResultFile.close();
  }
  k.FilesSearchedCount += counts.visited;
  // The buffer may hold another cell by now, so cell 819 is read again for its f8, the text put in
  // as input once the search is over.
  brain::ReadCell(ai, kSearchSetupCell);
  if (k.SearchTextFileFlag != 1) {
    if (!ai.brain.NNExpandedFields.Translation8.empty()) PutInInput(ai, ai.brain.NNExpandedFields.Translation8.view());
    Scrole(ai);
  }
  k.SendToSearchTextFile.clear();
  Trace(ai, "SearchTextFile...files entered:" + NumText(entered));
  ai.pipeline.ToPrint = k.FixWeardFault;
}

// The result text is emptied first so that it shows afterwards whether anything was found; if it
// is still empty, ToPrint keeps the search words. Setting SearchInfoFile to the keyword cell makes
// ListFile take the list from that cell.
void FileIndexSearchCommand(Ai& ai) {
  auto& k = ai.keywords;
  k.SearchResultText.clear();
  k.FileIndexSearch = 1;
  k.SearchInfoFile = k.KeywordCellNumber;
  k.FixWeardFault = ai.pipeline.ToPrint;
  SearchTextFile(ai, "FileIndexSearch");
  if (!k.SearchResultText.empty()) ai.pipeline.ToPrint = k.SearchResultText;
}

}  // namespace keywords

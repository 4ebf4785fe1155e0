#include "analysis/patterns.h"

#include <algorithm>

#include "analysis/tf_passes.h"
#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "engine/activation.h"
#include "keywords/download.h"
#include "keywords/text_search.h"
#include "pipeline/show_pass.h"

namespace analysis {

using ai_text::Contains;

namespace {

constexpr int kUnlistedPatternEvent = 126, kWordAfterEvent = 127, kSearchEngineEvent = 128;
constexpr int kDefaultNameType = 51;

int RQWeight(const Ai& ai, int k) { return ai.shell.RQWeights[std::size_t(10 + k)]; }

void Show(Ai& ai, const std::string& line) {
  ai_text::SetCut254(ai.shell.ScroleWords, line);
  Scrole(ai);
}

// The input words after the first `covered` words, each trimmed and followed by one blank.
std::string WordsAfter(const Ai& ai, std::size_t covered) {
  const auto& p = ai.pipeline;
  std::string words;
  const int last = std::min(p.NumberOfWords, int(p.string5.size()) - 1);
  for (int k = int(covered) + 1; k <= last; ++k) words += ai_text::Trim(p.string5[std::size_t(k)]) + " ";
  return words;
}

std::string WithoutTrailingBlank(std::string text) {
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The key a name is stored under: its first two blanks made "-".
std::string NameKey(std::string name) {
  int changed = 0;
  for (char& c : name) {
    if (c != ' ') continue;
    c = '-';
    if (++changed == 2) break;
  }
  return name;
}

// "prsetname": the words after the pattern become the user's name, found among the name cells or
// (with sentence-code learning on) stored as a new one.
void SetUserName(Ai& ai, int patternCell, const brain::BrainCell& pattern, const std::string& words) {
  auto& sh = ai.shell;
  auto& an = ai.analysis;
  auto& b = ai.brain;
  if (!words.empty() && words != " ") sh.UserName = ai_text::Cut254(WithoutTrailingBlank(words));
  const std::string key = NameKey(sh.UserName);
  if (brain::LookInTFFor(ai, key, "PattenRecognition") == 1) {
    an.UserCell = b.FoundCell;
  } else if (sh.SCLearning == 1) {
    const int before = b.BrainSize;
    const int type = ai_text::ValInt(pattern.Translation10.view());
    b.StagingInts.fill(0);
    for (auto& f : b.StagingFields) f.clear();
    b.StagingInts[4] = type >= 1 && type <= 254 ? type : kDefaultNameType;
    b.StagingFields[2] = key;
    b.StagingFields[8] = sh.UserName;
    brain::PutInTF(ai);
    an.UserCell = b.BrainSize > before && b.IsItInTF != 1 ? b.BrainSize : 0;
  }
  ai.pipeline.ToPrint.clear();
  brain::ReadCell(ai, patternCell);
}

// "prshowname": f8 of the pattern cell and the name kept in the user's cell or in UserName.
std::string ShownName(Ai& ai) {
  const int userCell = ai.analysis.UserCell;
  if (userCell > 2 && brain::ReadCell(ai, userCell) && !ai.brain.NNExpandedFields.Translation12.empty())
    return ai.brain.NNExpandedFields.Translation12.str();
  return ai.shell.UserName;
}

// "prwordafter": the words after the pattern are the reply, or the words of a file search.
// Returns true when a search was asked for (the stage then ends).
bool WordAfter(Ai& ai, int patternCell, const brain::BrainCell& pattern, const std::string& words) {
  auto& p = ai.pipeline;
  auto& kw = ai.keywords;
  ai.analysis.PRWordAfterFlag = 1;
  ai.shell.EventCount[kWordAfterEvent] += 1;
  const std::string said = WithoutTrailingBlank(words);
  if (!said.empty()) p.ToPrint = ai.engine.SwopVar = said;
  const std::string keyword = pattern.Translation5.str();
  if (keyword == "filesearch" || keyword == "fileindexsearch") kw.FileIndexSearch = 1;
  if (kw.FileIndexSearch != 1) return false;
  kw.SearchInfoFile = patternCell;
  kw.SearchTextFileFlag = 0;
  kw.FixWeardFault = p.ToPrint;
  Show(ai, "PR:  SBD:   " + said);
  if (said.empty()) {
    // Nothing follows the pattern: the reply texts around it are no search words.
    Show(ai, "PR:  SBD:   ToPrint empty STF aborting");
    kw.FileIndexSearch = 0;
  } else {
    keywords::SearchTextFile(ai, "PattenRecognition");
  }
  return true;
}

// "prsendtosearchengine": the words after the pattern go to the download the pattern cell describes.
void SendToSearchEngine(Ai& ai, int patternCell, const brain::BrainCell& pattern, const std::string& words) {
  ai.shell.EventCount[kSearchEngineEvent] += 1;
  if (ai_text::Trim(words).empty()) return;
  auto& kw = ai.keywords;
  kw.DLFCell = patternCell;
  kw.DLFActive = 1;
  ai.shell.TempText = WithoutTrailingBlank(words);
  keywords::DLFControl(ai);
  if (Contains(pattern.Translation7.view(), "activate") || Contains(pattern.Translation5.view(), "activate"))
    engine::NNActivateCell(ai, ai.engine.ProcessCellNumber, "PRTags...prsendtosearchengine");
}

}  // namespace

void LookForPaterns(Ai& ai) {
  auto& an = ai.analysis;
  const std::string& code = ai.pipeline.SentenceCode;
  Trace(ai, "LookForPaterns");
  pipeline::ShowPass(ai);
  an.STMStatusText.clear();
  an.STMHits = 0;
  const int length = std::clamp(an.STMLength, 0, int(an.STMCode.size()) - 1);
  for (int k = 1; k <= length; ++k) {
    if (!ai_text::Contains(an.STMCode[std::size_t(k)], an.STMSentenceCode)) continue;
    ai.shell.EventCount[8] += 1;
    an.STMHits += 1;
    auto& count = an.STMCount[std::size_t(k)];
    count = std::uint8_t(count + an.STMHits);   // wraps from 255 to 0
    // Both lines are made in their registers' own room: a code may be met many times.
    const std::string_view trimmed = std::string_view(code).substr(std::min(code.find_first_not_of(' '), code.size()));
    char number[21];
    const std::string_view counted(number, std::size_t(ai_text::PutNumText(number, count) - number));
    an.STMStatusText.assign("STM: SC:").append(counted).append("  ").append(trimmed);
    ai.shell.TempText.assign(code).append(" found ").append(counted).append(" times in short term memory ");
  }
  if (ai.shell.ScroleWords != an.STMStatusText && an.STMStatusText.size() < 254) ai.shell.ScroleWords = an.STMStatusText;
  Scrole(ai);
}

void PattenRecognition(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  pipeline::ShowPass(ai);
  std::string reply_template;
  int keywordCell = 0;
  p.ToPrint.clear();
  p.ReplyQuality = RQWeight(ai, 8);

  const int listed = std::min(an.PatternCount, kPatternListSize);
  for (int entry = 1; entry <= listed; ++entry) {
    const int n = an.PatternList[std::size_t(entry)];
    if (!brain::ReadCell(ai, n)) continue;
    const brain::BrainCell cell = ai.brain.NNExpandedFields;   // its fields serve the whole entry
    const std::string actions = cell.Translation11.str();
    const std::string words = WordsAfter(ai, cell.Translation6.view().size());

    if (Contains(actions, "<") && Contains(actions, ">")) {
      reply_template = actions;
      ai.shell.MiscInt = an.PatternCell = ai.engine.ProcessCellNumber = n;
    }
    if (keywordCell == 0 && !cell.Translation5.empty()) keywordCell = n;
    if (!actions.empty()) {
      p.ToPrint = cell.Translation7.str() + " " + an.PattenString + " " + cell.Translation8.str() + " ";
      an.StageOutputs[8] = p.ToPrint;
    } else {
      ai.shell.EventCount[kUnlistedPatternEvent] += 1;
      p.ToPrint = cell.Translation10.empty() ? cell.Translation9.str() : cell.Translation10.str();
      if (!p.ToPrint.empty()) p.ReplyQuality = RQWeight(ai, 9);
    }
    // Saying the name and starting a file search end the stage, once this cell is done.
    bool last = false;
    if (Contains(actions, "prsetname")) SetUserName(ai, n, cell, words);
    if (Contains(actions, "prshowname")) {
      p.ToPrint = ai_text::Cut254(cell.Translation8.str() + " " + ShownName(ai));
      reply_template.clear();
      last = true;
    }
    if (Contains(actions, "prwordafter") && WordAfter(ai, n, cell, words)) last = true;
    if (Contains(actions, "prsendtosearchengine")) SendToSearchEngine(ai, n, cell, words);
    if (!actions.empty()) {
      if (cell.Translation3 == 2 && !cell.Translation7.empty()) p.ToPrint = cell.Translation7.str();
      if (cell.Translation3 == 3 && !cell.Translation8.empty()) p.ToPrint = cell.Translation8.str();
    }
    if (last) break;
  }
  for (int k = 1; k <= kPatternListSize; ++k) an.PatternList[std::size_t(k)] = 0;
  if (!reply_template.empty()) {
    ai.shell.MiscVar = reply_template;
    PRTags(ai);
  }
  if (keywordCell != 0) RunCellKeyword(ai, keywordCell);
}

void PRTags(Ai& ai) {
  const std::string reply_template = ai.shell.MiscVar;
  std::string result, tag;
  bool inTag = false;
  for (char c : reply_template) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      // A ">" always closes a tag, also one that no "<" opened: it is never part of the reply.
      ExpandTag(ai, tag, result);
      tag.clear();
      inTag = false;
    } else if (inTag) {
      tag += c;
    } else {
      result += c;
    }
  }
  auto& p = ai.pipeline;
  if (!result.empty()) p.ToPrint = ai_text::Cut254(result);
  if (ai.brain.NNExpandedFields.Translation2 == 3) {
    p.ToPrint = ai_text::Cut254(ai_text::Trim(result));
    engine::NNActivateCell(ai, ai.engine.ProcessCellNumber, "PRTags...f2=3");
  }
}

void ExpandTag(Ai& ai, const std::string& tag, std::string& result) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  if (Contains(tag, "noun")) {
    const std::string& noun = an.Noun[0];
    if (!noun.empty() && !Contains(result, noun)) result += noun;
    if (Contains(result, noun) && !an.Noun[2].empty()) result += " " + an.Noun[2] + " ";
  }
  if (Contains(tag, "activate")) {
    p.ToPrint.clear();
    ai.engine.ProcessCellNumber = an.PatternCell;
    engine::NNActivateCell(ai, an.PatternCell, "PRTags...activate");
    result += p.ToPrint;
  }
  if (Contains(tag, "use") && brain::ReadCell(ai, ai.shell.MiscInt)) {
    const auto& cell = ai.brain.NNExpandedFields;
    if (Contains(tag, "use7")) result += cell.Translation7.str();
    if (Contains(tag, "use8")) result += cell.Translation8.str();
    if (Contains(tag, "use10")) result += cell.Translation10.str();
  }
  // A piece of sentence code picks the input word of that type: the first, or the next one when
  // the first is already in the reply.
  const std::string& code = p.SentenceCode;
  const auto wordAt = [&](std::size_t position) -> std::string {
    return position >= 1 && position < p.string5.size() ? p.string5[position] : std::string();
  };
  const std::size_t first = ai_text::InStr(code, tag);
  if (first != 0) {
    std::string word = wordAt(first);
    if (Contains(result, word)) word = wordAt(ai_text::InStr(code, tag, first + 1));
    if (!word.empty() && word != " ") result += word;
  }
}

}  // namespace analysis

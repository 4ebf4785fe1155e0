#include "pipeline/sentence_code_functions.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "brain/translation_file.h"
#include "brain/word_index.h"
#include "engine/activation.h"
#include "pipeline/cell_link.h"
#include "replies/learning_mode.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_register.h"

namespace pipeline {

using ai_text::Contains;
using ai_text::Cut254;
using ai_text::NumText;

namespace {

int Weight(const Ai& ai, int n) { return ai.shell.RQWeights[std::size_t(10 + n)]; }

bool Has(std::string_view code, char letter) { return code.find(letter) != std::string_view::npos; }

// The input word at the first occurrence of a sentence-code letter ("" when there is none).
std::string WordAt(const Ai& ai, char letter) {
  const std::size_t at = ai.pipeline.SentenceCode.find(letter);
  if (at == std::string::npos || at >= std::size_t(kMaxInputWords)) return {};
  return ai.pipeline.string5[at + 1];
}

// ---- Teaching sentences: "blorf is a noun". ----

// The word types a teaching sentence names, and the marker each appends. Each test looks for a
// piece of text anywhere in the sentence, case-sensitive ("adverbial" names an adverb; " verb"
// needs the blank before it, so "verb is a noun" names only a noun). A "noun" that ends the word
// "pronoun" names no noun: a pronoun is not taught as a noun.
struct TypeWord {
  std::string_view marker;
  std::string_view text;
};
constexpr std::array<TypeWord, 5> kTypeWords{{
    {"4=2", "noun"},
    {"4=3", "adj"},
    {"4=4", " verb"},
    {"4=5", "adv"},
    {"4=40", "aicode"},
}};

constexpr std::string_view kPronoun = "pronoun";

bool NamesType(std::string_view sentence, const TypeWord& type) {
  for (std::size_t at = sentence.find(type.text); at != std::string_view::npos;
       at = sentence.find(type.text, at + 1)) {
    const bool inPronoun = type.marker == "4=2" && at >= 3 && sentence.substr(at - 3, kPronoun.size()) == kPronoun;
    if (!inPronoun) return true;
  }
  return false;
}

void TeachingSentence(Ai& ai) {
  auto& p = ai.pipeline;
  auto& b = ai.brain;
  if (!Contains(p.LastInputSeen, "4=")) {
    const std::string sentence = p.LastInputSeen;   // the words as typed, before any marker
    for (const TypeWord& type : kTypeWords) {
      if (NamesType(sentence, type)) ai_text::SetCut254(p.LastInputSeen, p.LastInputSeen + std::string(type.marker));
    }
  }
  const std::size_t marker = p.LastInputSeen.find("4=");
  if (marker != std::string::npos) {
    b.StagingInts[4] = ai_text::ValInt(std::string_view(p.LastInputSeen).substr(marker + 2, 3));
    p.LastInputSeen = p.LastInputSeen.substr(0, marker) + " ";
  } else {
    b.StagingInts[4] = 0;
  }
  for (int k = 1; k <= 3; ++k) b.StagingInts[std::size_t(k)] = 0;
  b.StagingFields[1].clear();
  b.StagingFields[2] = p.string5[1];
  for (int k = 3; k <= 7; ++k) b.StagingFields[std::size_t(k)].clear();
  // The sentence is kept from its first word: a line put in (a peer's, a file's) reaches the
  // input box with a blank before it, which would stand before the description and keep the
  // answer from its capital ("zebra is a noun." where a typed line gives "Dog is a noun.").
  const std::string_view sentence = p.LastInputSeen;
  ai_text::SetCut254(b.StagingFields[8], sentence.substr(std::min(sentence.find_first_not_of(" \t"), sentence.size())));
  brain::PutInTF(ai);
}

// ---- Questions and one-word inputs: answered with the description (f12) of the word's cell. ----

void QuestionOrWord(Ai& ai) {
  auto& p = ai.pipeline;
  auto& b = ai.brain;
  if (p.SentenceCode.starts_with("ER")) {
    ++ai.shell.EventCount[31];
    const bool shortThird = p.string5[3].size() < 2 || (p.SentenceCode.size() > 2 && p.SentenceCode[2] == '8');
    const std::string word = shortThird ? p.string5[4] : p.string5[3];
    b.TFSearchMode = 2;
    b.IsItInTF = brain::LookInTFFor(ai, word, "SpecialSCFunctions");
    if (b.IsItInTF == 1) {
      p.ToPrint = b.From12TF;
      p.ReplyQuality = Weight(ai, 1);
    }
  } else if (!Contains(p.InputSentence, " ") && brain::LookInTFFor(ai, p.InputSentence, "SpecialSCFunctions02") == 1 &&
             !b.From12TF.empty()) {
    p.ToPrint = b.From12TF;
    p.ReplyQuality = Weight(ai, 1) / 2;
  }
}

// ---- Flag words read by the code builder of the later reply methods. ----

struct FlagWord {
  char letter;
  int stage;
  std::string_view text;
};
constexpr std::array<FlagWord, 5> kFlagWords{{
    {'j', 11, "SC"}, {'R', 10, "is"}, {'E', 16, "question"}, {'H', 17, "you"}, {'B', 18, "BWord"},
}};

void FlagWords(Ai& ai) {
  for (const FlagWord& flag : kFlagWords)
    if (Has(ai.pipeline.SentenceCode, flag.letter)) ai.analysis.StageOutputs[std::size_t(flag.stage)] = flag.text;
}

void Mood(Ai& ai) {
  const std::string_view code = ai.pipeline.SentenceCode;
  int cell = 0;
  if (Has(code, 'J')) {
    --ai.pipeline.SlotWeight;
    cell = kMoodDownCell;
  }
  if (Has(code, 'I')) {
    ++ai.pipeline.SlotWeight;
    cell = kMoodUpCell;
  }
  if (cell != 0 && brain::ReadCell(ai, cell)) ai.analysis.STMOutputText = ai.brain.NNExpandedFields.Translation8.str();
}

void WordToQuery(Ai& ai) {
  if (ai.analysis.BrainMode == 7) return;
  const std::string_view code = ai.pipeline.SentenceCode;
  if (Has(code, 'B')) ai.devices.QTFQuery = WordAt(ai, 'B');
  if (Has(code, 'A')) ai.devices.QTFQuery = WordAt(ai, 'A');
  ++ai.shell.EventCount[141];
}

void WordToLearn(Ai& ai) {
  const std::string_view code = ai.pipeline.SentenceCode;
  char kind = 0;
  for (char letter : {'#', 'A', 'B'})
    if (Has(code, letter)) kind = letter;
  if (kind == 0 || !ai.replies.LMAWord.empty()) return;
  ai.replies.LMAWord = WordAt(ai, kind);
  ai.replies.LMAWordType = std::string(1, kind);
}

// ---- Cell functions on the query word: "left" + separator + "right". ----

// The separators, in the order they are looked for; "=" when none of the others is there.
constexpr std::array<char, 3> kSeparators{'^', '<', '>'};

// The last cell in [from, to] whose word is `word`; 0 when there is none.
int LastCellOfWord(const brain::WordIndex& index, std::string_view word, int from, int to) {
  int found = 0;
  for (int n = index.First(word, from, to); n != 0; n = n < to ? index.First(word, n + 1, to) : 0) found = n;
  return found;
}

// The cells whose words are left (a) and right (b), as an upward scan from cell 2000 finds them:
// a later match replaces an earlier one until both have been found.
std::pair<int, int> FindPair(Ai& ai, const std::string& left, const std::string& right, int last) {
  const brain::WordIndex& index = brain::StoreWordIndex(ai);
  if (!index.ready()) {
    int a = 0, b = 0;
    for (int n = brain::kTemplateCell; n <= last && (a == 0 || b == 0); ++n) {
      if (!brain::ReadCell(ai, n)) break;
      const auto word = ai.brain.NNExpandedFields.Translation6.view();
      if (word == left) a = n;
      if (word == right) b = n;
    }
    return {a, b};
  }
  const int firstA = index.First(left, brain::kTemplateCell, last);
  const int firstB = index.First(right, brain::kTemplateCell, last);
  const int stop = firstA != 0 && firstB != 0 ? std::max(firstA, firstB) : last;
  return {LastCellOfWord(index, left, brain::kTemplateCell, stop), LastCellOfWord(index, right, brain::kTemplateCell, stop)};
}

void CopyCell(Ai& ai, int from, int to) {
  brain::ReadCell(ai, from);
  brain::WriteCell(ai, to);
}

// After a Wheat Stone Bridge reply: the first cell whose f7 is left gets right as its f7.
int ChangeF7(Ai& ai, const std::string& left, const std::string& right, int last) {
  auto& cell = ai.brain.NNExpandedFields;
  for (int n = brain::kTemplateCell; n <= last; ++n) {
    if (!brain::ReadCell(ai, n)) break;
    if (cell.Translation7.view() != left) continue;
    cell.Translation7 = right;
    brain::WriteCell(ai, n);
    Trace(ai, "SpecialSCFunctions...f7 changed...entry:" + NumText(n) + " from: " + left + " to: " + right);
    brain::ReadCell(ai, kSwopSummaryCell);
    ai_text::SetCut254(ai.pipeline.ToPrint, cell.Translation8.str() + " " + left + " to " + right);
    Scrole(ai, {"SWOP:       " + ai.pipeline.ToPrint});
    return 0;
  }
  return 1;
}

int CellFunction(Ai& ai, int result) {
  auto& query = ai.devices.QTFQuery;
  if (const std::size_t at = query.find("%3d"); at != std::string::npos) {
    query.replace(at, 3, "=");
    Scrole(ai, {"SWOP:       code removed, input changed to: " + query});
  }
  char separator = '=';
  for (char s : kSeparators) {
    if (query.find(s) == std::string::npos) continue;
    separator = s;
    break;
  }
  const std::size_t at = query.find(separator);
  if (at == std::string::npos) return result;
  const std::string left = query.substr(0, at);
  const std::string right = query.substr(at + 1);
  if (left.empty() || right.empty()) return result;

  // Input from a peer, another program, a web page or a file never changes cells.
  if (ai.pipeline.InputFromOutside == 1) {
    Trace(ai, "SpecialSCFunctions...cell function refused: the input came from outside");
    return result;
  }

  brain::ReadCell(ai, brain::kHeaderCell);
  const int last = ai.brain.BrainSize = ai.brain.NNExpandedFields.NodeToCell[0];
  if (ai.pipeline.PreviousOutputProcess == "WSB") return ChangeF7(ai, left, right, last);

  const auto [a, b] = FindPair(ai, left, right, last);
  if (a == 0) return result;
  auto& cell = ai.brain.NNExpandedFields;
  if (separator == '^' && b == 0) {
    brain::ReadCell(ai, a);
    cell.Translation6 = right;
    brain::WriteCell(ai, a);
  } else if (separator == '=' && b != 0 && a != b) {
    CopyCell(ai, a, kSwopScratchCell);
    CopyCell(ai, b, a);
    CopyCell(ai, kSwopScratchCell, b);
  } else if ((separator == '>' || separator == '<') && b != 0) {
    brain::ReadCell(ai, a);
    cell = AddCellToCell(cell, b, std::string_view(&separator, 1));
    brain::WriteCell(ai, a);
  }

  const std::string tail = std::string(1, separator) + " cell numbers:" + NumText(a) + NumText(b);
  brain::ReadCell(ai, kSwopSummaryCell);
  ai.shell.ScroleWords = "SSCF:       function: " + tail;
  Trace(ai, "SpecialSCFunctions...Function: " + tail);
  cell.Translation7 = left;
  cell.Translation8 = right;
  cell.Translation10 = std::string(1, separator);
  cell.Translation11 = b == 0 ? right : std::string();
  cell.NodeToCell[0] = a;
  cell.NodeToCell[1] = b;
  result = cell.Translation1;
  const bool activate = cell.Translation2 == 3;
  brain::WriteCell(ai, kSwopSummaryCell);
  Scrole(ai);
  if (activate) engine::NNActivateCell(ai, kSwopSummaryCell, "SpecialSCFunctions");
  ai_text::SetCut254(ai.pipeline.InputSentence, left + " " + right);
  query.clear();
  return result;
}

}  // namespace

int SpecialSCFunctions(Ai& ai) {
  auto& p = ai.pipeline;
  Trace(ai, "SpecialSCFunctions");
  int result = 1;
  if (p.SentenceCode.starts_with("BR") || p.SentenceCode.starts_with("AR")) TeachingSentence(ai);
  QuestionOrWord(ai);
  FlagWords(ai);
  Mood(ai);
  WordToQuery(ai);
  WordToLearn(ai);
  if (Has(p.SentenceCode, 'B') || Has(p.SentenceCode, 'A')) result = CellFunction(ai, result);
  if (Has(p.SentenceCode, '#') && ai.shell.Switches[11] == 1) replies::LMDescribeWord(ai);
  ai_text::SetCut254(p.ToPrint, p.ToPrint);
  return result;
}

}  // namespace pipeline

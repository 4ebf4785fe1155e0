#include "analysis/suffix_find.h"

#include <array>
#include <fstream>

#include "brain/brain_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/output_file.h"

namespace analysis {

namespace {

constexpr int kFirstNonWordType = 80;
constexpr int kNounType = 2;
constexpr int kFirstListedCell = 2000;

enum class Form { BeginsWith, EndsWith, Is };

struct SuffixRule {
  Form form;
  std::string_view text;                  // the beginning, ending or whole word
  std::size_t longerThan;                 // the word must be longer than this
  std::array<std::string_view, 2> absent; // codes that must all be missing from the tags
  std::string_view append;
};

// Applied in this order; a rule sees the tags that earlier rules added.
constexpr std::array<SuffixRule, 26> kSuffixRules{{
    {Form::BeginsWith, "th", 2, {"ro:"}, "<ro:>"},   // and the cell is not a noun
    {Form::EndsWith, "uld", 3, {"ap:"}, "<ap:>"},
    {Form::EndsWith, "ing", 3, {"dd:"}, "<dd:>"},
    {Form::EndsWith, "ed", 2, {"tp:"}, "<tp:>"},
    {Form::EndsWith, "ation", 5, {"rt:"}, "<rt:>"},
    {Form::EndsWith, "arian", 5, {"dp:"}, "<dp:>"},
    {Form::EndsWith, "s", 3, {"rp:"}, "<rp:>"},
    {Form::Is, "is", 0, {"di:"}, "<di:>"},
    {Form::Is, "us", 0, {"ry:", "rm:"}, "<ry:><rm:>"},
    {Form::Is, "we", 0, {"ry:", "rm:"}, "<ry:><rm:>"},
    {Form::Is, "when", 0, {"aq:"}, "<aq:>"},
    {Form::Is, "am", 0, {"rm:"}, "<rm:>"},
    {Form::Is, "nice", 0, {"dc:"}, "<dc:>"},
    {Form::Is, "want", 0, {"ai:"}, "<ai:>"},
    {Form::Is, "how", 0, {"rf:"}, "<rf:>"},
    {Form::Is, "now", 0, {"tn:"}, "<tn:>"},
    {Form::Is, "me", 0, {"rm:"}, "<rm:>"},
    {Form::Is, "about", 0, {"ro:"}, "<ro:>"},
    {Form::Is, "what", 0, {"aq:"}, "<aq:>"},
    {Form::Is, "where", 0, {"dl:"}, "<dl:>"},
    {Form::Is, "your", 0, {"ry:"}, "<ry:>"},
    {Form::Is, "i", 0, {"rm:"}, "<rm:>"},
    {Form::Is, "you", 0, {"ry:"}, "<ry:>"},
    {Form::Is, "are", 0, {"ma:"}, "<ma:>"},
    {Form::Is, "yes", 0, {"cs:"}, "<cs:>"},
    {Form::Is, "no", 0, {"cp:"}, "<cp:>"},
}};

// The codes a rule gives on the form of a word; "suffixcopy" leaves cells with one of them out.
constexpr std::array<std::string_view, 7> kFormCodes{"ro:", "ap:", "dd:", "tp:", "rt:", "dp:", "rp:"};

bool FormHolds(const SuffixRule& rule, std::string_view word, int type) {
  if (rule.form == Form::Is) return word == rule.text;
  if (word.size() <= rule.longerThan) return false;
  if (rule.form == Form::EndsWith) return word.ends_with(rule.text);
  return word.starts_with(rule.text) && type != kNounType;
}

bool AllAbsent(const SuffixRule& rule, std::string_view tags) {
  for (std::string_view code : rule.absent)
    if (ai_text::Contains(tags, code)) return false;
  return true;
}

// The first word cell (the end of the type-133 group in cell 1) and the last cell; BrainSize is
// set to the last cell.
std::pair<int, int> WordCellRange(Ai& ai) {
  if (!brain::ReadCell(ai, brain::kHeaderCell)) return {1, 0};
  const auto& header = ai.brain.NNExpandedFields;
  ai.brain.BrainSize = header.NodeToCell[0];
  // A store never sorted has no group end: cell numbers below 1 are skipped.
  return {std::max(1, header.NodeToCell[1]), ai.brain.BrainSize};
}

}  // namespace

std::string SuffixFindRules(Ai& ai, std::string_view tags, std::string_view word) {
  const int type = ai.brain.NNExpandedFields.Translation4;
  std::string out(tags);
  if (type >= kFirstNonWordType) return out;
  for (const SuffixRule& rule : kSuffixRules)
    if (FormHolds(rule, word, type) && AllAbsent(rule, out)) out += rule.append;
  return out;
}

void SuffixFind(Ai& ai) {
  const auto [first, last] = WordCellRange(ai);
  auto& cell = ai.brain.NNExpandedFields;
  for (int n = first; n <= last; ++n) {
    if (!brain::ReadCell(ai, n)) continue;
    const std::string tags = cell.Emotion.str();
    const std::string tagged = ai_text::Cut254(SuffixFindRules(ai, tags, cell.Translation6.view()));
    if (tagged == tags) continue;
    cell.Emotion = tagged;
    brain::WriteCell(ai, n);
  }
}

void WipeEmotion(Ai& ai) {
  const auto [first, last] = WordCellRange(ai);
  auto& cell = ai.brain.NNExpandedFields;
  for (int n = first; n <= last; ++n) {
    if (!brain::ReadCell(ai, n)) continue;
    cell.Emotion = "";
    brain::WriteCell(ai, n);
  }
}

void SuffixCopy(Ai& ai) {
  if (!brain::ReadCell(ai, brain::kHeaderCell)) return;
  const int last = ai.brain.BrainSize = ai.brain.NNExpandedFields.NodeToCell[0];
  ai_text::OutFile out(HomePath(ai, "SFCFile.txt"));
  if (!out) {
    ShowMsg(ai, "can't write file", "SuffixCopy");
    return;
  }
  const bool everyCell = ai.shell.MiscInt == 1;
  const auto& cell = ai.brain.NNExpandedFields;
  for (int n = kFirstListedCell; n <= last; ++n) {
    if (!brain::ReadCell(ai, n)) continue;
    const std::string_view tags = cell.Emotion.view();
    if (!ai_text::Contains(tags, ":>")) continue;
    bool byForm = false;
    for (std::string_view code : kFormCodes) byForm = byForm || ai_text::Contains(tags, code);
    if (byForm && !everyCell) continue;
    out << cell.Translation6.view() << "   " << tags << "\r\n";
  }
  out.flush();
  if (!out) ShowMsg(ai, "can't write file", "SuffixCopy");
}

}  // namespace analysis

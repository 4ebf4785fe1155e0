/*
 * Reworks the reply held in ToPrint. OutputFiltre compares the text with the OutPutFiltre slots to
 * learn which reply method made it, puts its words into a new order, drops stop words and
 * capitalises the first letter. The order comes from the best fitting pattern cell
 * (OutputFiltreFour) or, when none fits well enough, from word classes (OutputFiltreTwo). Both
 * work on string5 and SentenceCode, which DisectInput fills from ToPrint, so ToPrint is set first.
 * Cells are read into one shared record buffer, so fields needed later are copied out before the
 * next read.
 */
#include "pipeline/output_filter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "pipeline/disect_input.h"
#include "pipeline/show_pass.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_register.h"

namespace pipeline {

using ai_text::Contains;
using ai_text::Cut254;
using ai_text::LowerCase;
using ai_text::NumText;
using ai_text::Trim;

namespace {

std::string TrimBlanks(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  // Text of blanks alone ends here, as substr would throw on npos.
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(b, text.find_last_not_of(' ') - b + 1));
}

std::string TrimLeadingBlanks(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string TrimTrailingBlanks(std::string_view text) {
  const std::size_t e = text.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

void Say(Ai& ai, std::string_view line) {
  ai_text::SetCut254(ai.shell.ScroleWords, line);
  Scrole(ai);
}

// The words of the dissected text: every word DisectInput stored (at most 49).
int WordCount(const Ai& ai) { return std::clamp(ai.pipeline.NumberOfWords, 0, kMaxWords); }

// The sentence-code letter of word position p (from 1); 0 when the code is shorter.
char LetterAt(const Ai& ai, int p) {
  // Word p lies in string5[p] but its letter in code[p - 1].
  const std::string& code = ai.pipeline.SentenceCode;
  return std::size_t(p) <= code.size() ? code[std::size_t(p - 1)] : '\0';
}

struct FilterSettings {
  std::string flags;   // nine "0"/"1" characters
  int threshold = 50;
  // Flags count from 1, and one past the end of a short field is off. n must not be 0, so the
  // method loop tests for flag 0 before it asks here.
  bool Flag(int n) const { return std::size_t(n) <= flags.size() && flags[std::size_t(n - 1)] == '1'; }
};

// Cell 1605: the flags (an empty field becomes the default and is stored) and the threshold.
FilterSettings ReadFilterCell(Ai& ai) {
  FilterSettings s;
  brain::ReadCell(ai, kOutputFiltreCell);
  auto& cell = ai.brain.NNExpandedFields;
  if (cell.InputCode.view().empty()) cell.InputCode = std::string(kDefaultOutputFilterFlags);
  s.flags = cell.InputCode.str();
  // 0 stands for 50 and larger values are capped, so 140 becomes 100, the highest score
  // OutputFiltreFour can give.
  s.threshold = cell.Translation2 == 0 ? 50 : std::min(cell.Translation2, 100);
  brain::WriteCell(ai, kOutputFiltreCell);
  return s;
}

// A QNV reply rebuilt with the phrases of cell 909 before its nouns.
std::string QNVRewrite(Ai& ai) {
  auto& p = ai.pipeline;
  DisectInput(ai);   // splits the lower-cased reply held in ToPrint
  brain::ReadCell(ai, kQNVRewriteCell);
  const auto& cell = ai.brain.NNExpandedFields;
  const std::string first = cell.Translation8.str(), second = cell.Translation9.str(), later = cell.Translation10.str();
  std::string out;
  for (int k = 1; k <= WordCount(ai); ++k) {
    const std::string& w = p.string5[std::size_t(k)];
    const char letter = LetterAt(ai, k);
    if (letter == '%') {
      if (!Contains(out, first + " ")) {
        out = first + " " + TrimLeadingBlanks(w) + " ";
      } else if (!Contains(out, w) && w != " ") {
        out += (Contains(out, second + " ") ? later : second) + " " + TrimLeadingBlanks(w) + " ";
      }
    } else if (letter != '\0' && !Contains(out, w)) {
      out += w + " ";
    }
    out = Cut254(out);
  }
  return out;
}

// The reply methods whose replies are reworked: the slot that holds the reply, the flag of cell
// 1605 that switches the rework on (0: always) and the method number passed on as the mode.
struct FilterMethod {
  int slot;
  int flag;
  int method;
};
// In this order; a later match overrides an earlier one.
constexpr std::array<FilterMethod, 9> kFilterMethods{{
    {10, 1, 1},   // WSB
    {14, 2, 2},   // 6P
    {19, 3, 3},   // LM2
    {17, 4, 4},   // NNEC
    {15, 4, 5},   // NNEB, under the NNEC flag
    {20, 5, 6},   // DT
    {21, 6, 7},   // DID
    {16, 7, 8},   // LM
    {13, 0, 9},   // E
}};

// Drops the stop words of cell 1605 (and, with flag 9, words that begin with a number other than
// 0); the last word is judged by the stop list alone. Runs of blanks collapse.
std::string DropStopWords(Ai& ai, std::string_view text, const FilterSettings& settings) {
  // Read again because QNVRewrite or OutputFiltreFour may have left another cell in the record
  // buffer.
  brain::ReadCell(ai, kOutputFiltreCell);
  const std::string stopWords = ai.brain.NNExpandedFields.Translation11.str();
  // The blanks around the list and around the word make whole words match: "the" is not found in
  // "then".
  const std::string stopList = " " + stopWords + " ";
  std::string out, word;
  for (char c : text) {
    if (c != ' ') {
      word += c;
      continue;
    }
    if (Contains(stopList, " " + LowerCase(word) + " ")) {
    } else if (settings.Flag(9) && ai_text::Val(word) != 0) {
    } else if (!word.empty()) {
      out += " " + word;
    }
    word.clear();
  }
  if (!word.empty() && !Contains(stopWords, word + " ")) out += " " + word;
  return Cut254(out);
}

}  // namespace

void OutputFiltre(Ai& ai, std::string_view callerName) {
  auto& p = ai.pipeline;
  auto& sh = ai.shell;
  // The caller "NNETags" is always served; others need switch 4 on and AllowRepeat not set.
  if (callerName != "NNETags" && (sh.Switches[4] != 1 || p.AllowRepeat == 1)) return;

  Trace(ai, "OutputFiltre...start of process...ToPrint: " + p.ToPrint + ", from: " + std::string(callerName));
  ShowPass(ai);
  std::replace(p.ToPrint.begin(), p.ToPrint.end(), '"', ' ');
  std::string reply = TrimBlanks(p.ToPrint);
  // The slots are lowered in place, since the comparisons below are exact.
  for (int k = 0; k <= 30; ++k) p.OutPutFiltre[std::size_t(k)] = LowerCase(Trim(p.OutPutFiltre[std::size_t(k)]));
  p.ToPrint = LowerCase(reply);

  const FilterSettings settings = ReadFilterCell(ai);
  // Must run before the reply is dissected below, as it picks from the words the previous
  // dissection left in string5.
  PickSearchWord(ai);

  // Question-noun-verb answers get the phrases of cell 909 before their nouns.
  const int weight5 = sh.RQWeights[15];
  // The recorded value must fit as well as the text: with RQWeights[15] at 80, OutputRQ[18] has to
  // be 80 or 79.
  const bool qnvReply = LowerCase(Trim(p.ToPrint)) == p.OutPutFiltre[18] &&
                        (p.OutputRQ[18] == weight5 || p.OutputRQ[18] == weight5 - 1);
  Trace(ai, "OutputFiltreOne...QNV...OFCellInputCode mid$7:" + std::string(1, settings.Flag(7) ? '1' : '0'));
  if (qnvReply && settings.Flag(8)) {
    Say(ai, "OF:  QNV:   " + reply);
    const std::string rewritten = QNVRewrite(ai);
    if (!rewritten.empty()) reply = rewritten;
  }

  int method = 0;
  for (const FilterMethod& m : kFilterMethods) {
    // A reply rewritten by QNVRewrite ends in a blank unless it was cut, while the slots are
    // trimmed, so it normally matches none and keeps its order.
    if (p.OutPutFiltre[std::size_t(m.slot)] == reply && (m.flag == 0 || settings.Flag(m.flag))) method = m.method;
    if (m.slot == 17) Trace(ai, "OutputFiltreOne...NNEC...OutPutFiltre[17]:" + p.OutPutFiltre[17] + ", OFMiscVar01: " + reply);
  }
  Trace(ai, "OutputFiltreOne...OFMiscInt05:" + NumText(method));

  int accuracy = 0;
  bool patternForm = false;   // the reply kept the pattern cell's order
  if (method > 0) {
    Say(ai, "OF:  GRAM:  input: " + reply);
    // OutputFiltreFour returns without setting MiscInt when the reply has no code letters; the 0
    // then leads to OutputFiltreTwo instead of an old score being used.
    sh.MiscInt = 0;
    std::string result = OutputFiltreFour(ai, reply, "OutputFiltre", method);
    accuracy = sh.MiscInt6 < 2 ? 0 : sh.MiscInt;
    Trace(ai, "OutputFiltre...MiscInt & OFMiscInt06" + NumText(sh.MiscInt) + NumText(settings.threshold));
    // A score equal to the threshold is enough: two of four words in a four-letter pattern give
    // 50. A cell number below 2 means that no pattern matched.
    if (sh.MiscInt < settings.threshold || sh.MiscInt6 < 2) {
      result = OutputFiltreTwo(ai, reply, "OutputFiltre", method);
      Trace(ai, "OutputFiltre...OF used...OutputFiltreTwo: " + result);
    } else {
      patternForm = true;
      Trace(ai, "OutputFiltre...OF used...OutputFiltreFour: " + result);
    }
    // An empty result leaves the reply as it was.
    if (!result.empty()) reply = result;
  }

  reply = TrimLeadingBlanks(reply);
  std::replace(p.InputSentence.begin(), p.InputSentence.end(), '(', ' ');
  p.ToPrint = TrimTrailingBlanks(reply);
  Trace(ai, "OutputFiltre...befor 1605...ToPrint: " + p.ToPrint);

  p.ToPrint = TrimLeadingBlanks(DropStopWords(ai, p.ToPrint, settings));
  if (!p.ToPrint.empty()) p.ToPrint[0] = ai_text::Upper1252(p.ToPrint[0]);
  if (patternForm) {
    Say(ai, "OF:  FN: 4  accuracy:" + NumText(accuracy) + "%, cell:" + NumText(sh.MiscInt6) + ", output: " + p.ToPrint);
  } else {
    Say(ai, "OF:  FN: 2  FN:4 accuracy:" + NumText(accuracy) + "%, output: " + p.ToPrint);
  }
  Trace(ai, "OutputFiltre...end of process...ToPrint: " + p.ToPrint);
}

// Scans the cells whose f4 is 32 or 60 for the letter pattern that best fits the sentence code,
// and returns the reply's words in that pattern's order. MiscInt receives the score and MiscInt6
// the cell; both are 0 for an empty text.
std::string OutputFiltreFour(Ai& ai, std::string_view text, std::string_view callerName, int) {
  auto& p = ai.pipeline;
  auto& sh = ai.shell;
  Trace(ai, "OutputFiltre...OutputFiltreFour...call from: " + std::string(callerName));
  int best = 0;
  std::string bestWords;
  int bestCell = 0;

  brain::ReadCell(ai, brain::kHeaderCell);
  const auto& header = ai.brain.NNExpandedFields;
  // Copied now, because header refers to the record buffer that the scan overwrites.
  const int last = header.NodeToCell[0];
  const int end60 = header.NodeToCell[7];
  const int end133 = header.NodeToCell[1];
  ai.brain.BrainSize = last;

  if (!text.empty()) {
    p.ToPrint = LowerCase(text);
    DisectInput(ai);
    const std::string code = p.SentenceCode.substr(0, std::size_t(kMaxWords));
    const int n = int(code.size());
    if (n == 0) {
      ShowMsg(ai, "stop no output", "stop");
      return {};
    }
    // Whole-number division: three words weigh 33 each, so a full match scores 99.
    const int letterWeight = 100 / n;
    int matchedCell = 0;   // the cell of the latest match of the whole scan
    const auto& cell = ai.brain.NNExpandedFields;
    for (int c = brain::kTemplateCell; c <= last; ++c) {
      if (!brain::ReadCell(ai, c)) break;
      if (cell.Translation4 == 32 || cell.Translation4 == 60) {
        const std::string pattern = cell.Translation6.str();
        const int m = int(pattern.size());
        std::string words;
        int score = 0;
        // Each pattern letter takes the first unused word of its class. Words "dogs", "cats",
        // "chase" with code %%' and pattern %'% come out as dogs, chase, cats.
        for (char letter : pattern) {
          for (int j = 0; j < n; ++j) {
            if (letter != code[std::size_t(j)] || letter == ' ') continue;
            const std::string& w = p.string5[std::size_t(j + 1)];
            if (Contains(words, w)) continue;
            words = Cut254(words + w + " ");
            score += letterWeight;
            matchedCell = c;
            break;
          }
        }
        // Each letter of difference in length costs one word's weight: four words all matched by a
        // six-letter pattern give 100 - 2 * 25 = 50.
        if (m != n) score = std::clamp(score - std::abs(n - m) * letterWeight, 0, 100);
        // On a tie the later pattern wins. A score above 0 needs a match in this pattern, so
        // matchedCell is then its own cell.
        if (score >= best) {
          best = score;
          bestWords = words;
          bestCell = matchedCell;
        }
      }
      // The pattern groups lead a sorted store; the cells between them and the unsorted end are
      // other groups. A header whose end lies at or past the last cell ends the scan there (an
      // end of INT_MAX would overflow the count).
      if (c == end60 && end133 > end60) {
        if (end133 >= last) break;
        // The loop's own step follows, so with end133 at 900 the next cell read is 901.
        c = end133;
      }
    }
  }

  sh.MiscInt = best;
  sh.MiscInt6 = bestCell;
  Trace(ai, "OutputFiltre...OutputFiltreFour...Out1: " + bestWords + ", percentage:" + NumText(best) + NumText(bestCell));
  Trace(ai, "OutputFiltre...OutputFiltreFour...percentage...MiscInt:" + NumText(best));
  Trace(ai, "OutputFiltre...OutputFiltreFour...MiscInt6:" + NumText(bestCell));
  return bestWords;
}

// Sorts the words into parts by their code letters and writes a clause "subject verb other object"
// once subject, verb and object are filled. What remains at the end is appended.
std::string OutputFiltreTwo(Ai& ai, std::string_view text, std::string_view callerName, int mode) {
  auto& p = ai.pipeline;
  Trace(ai, "OutputFiltreTwo...ToPrint: " + p.ToPrint);
  if (!text.empty()) p.ToPrint = Cut254(text);
  // Other callers must have the words and the sentence code ready.
  if (callerName == "OutputFiltre" || callerName == "NNETags") DisectInput(ai);
  for (int k = 1; k <= p.NumberOfWords && k <= kMaxWords; ++k) p.string5[std::size_t(k)] = TrimBlanks(p.string5[std::size_t(k)]);

  std::string result, subject, verb, object, article, other;
  int adjectives = 0;
  const bool hasNoun = Contains(p.SentenceCode, "%");
  const auto extend = [](std::string& part, const std::string& w) { part = Cut254(part + " " + w); };
  for (int k = 1; k <= WordCount(ai); ++k) {
    const std::string& w = p.string5[std::size_t(k)];
    const char letter = LetterAt(ai, k);
    if (!w.empty()) {
      if (letter == '%') {
        if (subject.empty()) {
          subject = w;
        } else if (!object.empty()) {
          // A third noun before any verb pushes the second into the subject: nouns A, B, C give
          // subject "A B" and object "C".
          extend(subject, object);
          object = w;
        } else {
          object = w;
        }
      } else if (letter == '\'' && hasNoun) {
        // Further verbs join the other words. In a text without nouns, verbs are handled as other
        // words from the start.
        if (verb.empty()) verb = w;
        else if (other.empty()) other = w;
        else if (adjectives < 3) extend(other, w);
      } else if (letter == '*') {
        article = w;
      } else if (other.empty()) {
        other = w;
      } else {
        // The word that opens this part is not counted. The third "&" word after it is dropped,
        // and so is whatever else would join the part until a clause is written.
        if (letter == '&') ++adjectives;
        if (adjectives < 3) extend(other, w);
      }
    }
    if (subject.empty() || object.empty()) continue;
    if (!verb.empty()) {
      subject = Trim(subject), verb = Trim(verb), other = Trim(other), object = Trim(object);
      result += " " + subject + " " + verb;
      if (!other.empty()) {
        result += " " + other;
        other.clear();
        adjectives = 0;
      }
      result = Cut254(result + " " + object);
      // The emptied parts let the following words form a new clause; the article is kept for the
      // end.
      subject.clear(), verb.clear(), object.clear();
    }
    // Modes 2 and 7 stop once subject and object are found, even without a verb.
    if (mode == 2 || mode == 7) break;
  }

  subject = Trim(subject), verb = Trim(verb), other = Trim(other), object = Trim(object);
  // Without an object the article goes before the remaining parts, as in "the dog runs"; otherwise
  // it stands right before the object.
  if (object.empty() && !article.empty()) {
    result += " " + article;
    article.clear();
  }
  for (const std::string* part : {&subject, &verb, &other, &article, &object})
    if (!part->empty()) result += " " + *part;
  // With no verb or object the other words lead: "dog" and "big" give "big dog".
  if (verb.empty() && object.empty() && !subject.empty() && !other.empty()) result = other + " " + subject;

  if (result.size() > 250) {
    Trace(ai, "OutputFiltreTwo...OFNOut...E2...oversized size:" + NumText(std::int64_t(result.size())));
    // The empty text makes OutputFiltre keep its reply.
    return {};
  }
  Trace(ai, "OutputFiltreTwo...OFNOut:" + result);
  return result;
}

// Sets SearchWords to the first word that does not occur in it, so repeated calls on words A and B
// alternate between them. If there is none, it stays unchanged.
void PickSearchWord(Ai& ai) {
  auto& p = ai.pipeline;
  auto& words = ai.keywords.SearchWords;
  for (int k = 1; k <= p.NumberOfWords && k <= kMaxWords; ++k) {
    const std::string& w = p.string5[std::size_t(k)];
    if (Contains(words, w) || TrimLeadingBlanks(w).empty()) continue;
    words = w;
    Trace(ai, "OutputFiltre...SecondPartDLF...SearchWords changed to: " + words);
    return;
  }
}

}  // namespace pipeline

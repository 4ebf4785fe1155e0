/*
 * Turns the tag field of one word cell into units of STOutputCodes. CollectSTCodes takes the word
 * position from MiscInt, so the caller must set it first. The field is reduced to a bit set once,
 * then the table is walked in its own order, which becomes the order of the new units. A word that
 * adds no unit may take a fallback code, and its lever is counted in either case.
 */
#include "analysis/sentence_codes.h"

#include <bitset>
#include <string>

#include "core/text.h"
#include "keywords/keywords.h"

namespace analysis {

using ai_text::Contains;

namespace {

void AppendUnit(std::string& codes, std::string_view code, int position) {
  codes = ai_text::Cut254(codes + std::string(code) + std::to_string(position) + ":");
}

// Every row's tag is two lower-case letters and a colon.
constexpr bool TagsAreTwoLettersAndAColon() {
  for (const SentenceCodeRow& row : kSentenceCodes)
    if (row.tag.size() != 3 || row.tag[0] < 'a' || row.tag[0] > 'z' || row.tag[1] < 'a' || row.tag[1] > 'z' ||
        row.tag[2] != ':')
      return false;
  return true;
}
// Has looks at two characters and Index subtracts 'a' unchecked, so a row of another form would
// test a wrong bit.
static_assert(TagsAreTwoLettersAndAColon());

// The pairs of lower-case letters that stand before a colon in the tag field (from its third
// character on): a row's tag is in the field exactly when its two letters are among them.
class TagPairs {
 public:
  explicit TagPairs(std::string_view tags) {
    // Starting at 2 keeps at - 2 inside the text. "su:so:" sets su and so; "<v:3" sets nothing, as
    // '<' is no letter.
    for (std::size_t at = tags.find(':', 2); at != std::string_view::npos; at = tags.find(':', at + 1))
      if (Letter(tags[at - 2]) && Letter(tags[at - 1])) pairs_.set(Index(tags[at - 2], tags[at - 1]));
  }
  bool none() const { return pairs_.none(); }
  bool Has(std::string_view tag) const { return pairs_.test(Index(tag[0], tag[1])); }

 private:
  static bool Letter(char c) { return c >= 'a' && c <= 'z'; }
  // "su" gives 18 * 26 + 20 = 488; "zz" gives 675, the last bit.
  static std::size_t Index(char a, char b) { return std::size_t(a - 'a') * 26 + std::size_t(b - 'a'); }
  std::bitset<26 * 26> pairs_;
};

}  // namespace

void CollectSTCodes(Ai& ai, std::string_view emotion, std::string_view word, int type) {
  auto& an = ai.analysis;
  const std::string tags = ai_text::LowerCase(emotion);
  const int position = ai.shell.MiscInt;

  bool appended = false;
  const TagPairs pairs(tags);
  for (const SentenceCodeRow& row : kSentenceCodes) {
    if (pairs.none()) break;
    // A code already in the list does not set appended, so a word with no other tag goes on to the
    // fallbacks.
    if (!pairs.Has(row.tag) || Contains(an.STOutputCodes, row.code)) continue;
    AppendUnit(an.STOutputCodes, row.code, position);
    appended = true;
    if (row.code == "SU:") {
      an.Noun[0].assign(word) += ' ';
      an.Noun[2] = ai_text::NumText(position);
    } else if (row.code == "SO:") {
      an.Noun[1].assign(word) += ' ';
      an.Noun[3] = ai_text::NumText(position);
    }
  }

  if (!appended) {
    // Once STWord2 is filled, a further verb without a new code takes the other branch and can get
    // OW.
    if (an.STWord2.empty() && type == kVerbType) {
      if (!Contains(an.STOutputCodes, kFallbackVerb.code)) {
        AppendUnit(an.STOutputCodes, kFallbackVerb.code, position);
        an.STWord2 = word;
      }
    } else if (!Contains(an.STOutputCodes, kFallbackOther.code) && an.STWord1.empty() && type != kNounType) {
      AppendUnit(an.STOutputCodes, kFallbackOther.code, position);
      an.STWord1 = word;
    }
  }

  keywords::AddLeverOf(ai, tags);
}

}  // namespace analysis

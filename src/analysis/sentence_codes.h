// Sentence codes: the two-letter codes that describe a sentence, read from the tag fields of
// the word cells of its words.
//
// SentenceCode: one character per input word: "N" a number other than 0, "#" a word whose cell
// has type 0, "B" a word found in no cell, otherwise the character whose code is the cell type
// plus 35 ("%" noun, "&" adjective, "'" verb).
// STOutputCodes: units of a two-letter upper-case code, ":", the word position (from 1, no
// blank) and ":"; each code at most once.
#pragma once

#include <array>
#include <string_view>

#include "core/ai.h"

namespace analysis {

struct SentenceCodeRow {
  std::string_view tag;           // marks a word when its lower-cased tag field contains this
  std::string_view code;          // the code with its colon
  std::string_view description;   // word of the sentence description, with one trailing blank
};

// In the order in which the tag field is tested.
inline constexpr std::array<SentenceCodeRow, 62> kSentenceCodes{{
    {"ry:", "RY:", "you "},
    {"rm:", "RM:", "me "},
    {"ro:", "RO:", "refering <su:> "},
    {"rf:", "RF:", "refering <so:> "},
    {"rt:", "RT:", "refering task "},
    {"rp:", "RP:", "plural "},
    {"ai:", "AI:", "instruction "},
    {"af:", "AF:", "fact "},
    {"ap:", "AP:", "preaching "},
    {"aa:", "AA:", "answer "},
    {"aq:", "AQ:", "question "},
    {"ga:", "GA:", "story "},
    {"gr:", "GR:", "rambling "},
    {"gj:", "GJ:", "joke "},
    {"gq:", "GQ:", "quote "},
    {"li:", "LI:", "information "},
    {"lo:", "LO:", "observation "},
    {"ls:", "LS:", "suggestion "},
    {"cr:", "CR:", "reply "},
    {"ce:", "CE:", "repeat "},
    {"cs:", "CS:", "same "},
    {"cp:", "CP:", "rephrase "},
    {"tp:", "TP:", "past "},
    {"tn:", "TN:", "present "},
    {"tf:", "TF:", "future "},
    {"di:", "DI:", "describe "},
    {"dd:", "DD:", "does "},
    {"dl:", "DL:", "location "},
    {"dp:", "DP:", "in "},
    {"ds:", "DS:", "size "},
    {"dc:", "DC:", "condition "},
    {"su:", "SU:", "subject "},
    {"so:", "SO:", "object "},
    {"ms:", "MS:", "modify <su:> "},
    {"mo:", "MO:", "modify <so:> "},
    {"ma:", "MA:", "modify "},
    {"ua:", "UA:", "special "},
    {"ub:", "UB:", "special "},
    {"uc:", "UC:", "special "},
    {"ud:", "UD:", "special "},
    {"ue:", "UE:", "special "},
    {"uf:", "UF:", "special "},
    {"ug:", "UG:", "special "},
    {"uh:", "UH:", "special "},
    {"ui:", "UI:", "special "},
    {"uj:", "UJ:", ""},
    {"uk:", "UK:", ""},
    {"ul:", "UL:", ""},
    {"um:", "UM:", ""},
    {"un:", "UN:", ""},
    {"uo:", "UO:", ""},
    {"up:", "UP:", ""},
    {"uq:", "UQ:", ""},
    {"ur:", "UR:", ""},
    {"us:", "US:", ""},
    {"ut:", "UT:", ""},
    {"uu:", "UU:", ""},
    {"uv:", "UV:", ""},
    {"uw:", "UW:", ""},
    {"ux:", "UX:", ""},
    {"uy:", "UY:", ""},
    {"uz:", "UZ:", ""},
}};

// The fallback codes: the first untagged verb, and the first other untagged word not a noun.
inline constexpr SentenceCodeRow kFallbackVerb{"", "OV:", "verb "};
inline constexpr SentenceCodeRow kFallbackOther{"", "OW:", "other "};

inline constexpr int kNounType = 2;
inline constexpr int kVerbType = 4;

// Appends the codes of a word cell (its emotion tags, word f6 and type f4) for the word position
// in MiscInt to STOutputCodes, gives the fallback codes, notes subject and object in Noun and adds
// the cell's lever ("<v:" and a digit) to STCodeCounts. Reads and writes no record.
void CollectSTCodes(Ai& ai, std::string_view emotion, std::string_view word, int type);

}  // namespace analysis

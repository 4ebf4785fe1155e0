#include "pipeline/parameters.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "brain/brain_file.h"
#include "keywords/text_search.h"
#include "keywords/word_store.h"
#include "core/status_line.h"
#include "core/text.h"

namespace pipeline {

namespace fs = std::filesystem;
using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr int kSubjectSlot = 1;
constexpr int kFirstVerbSlot = 9, kLastVerbSlot = 13;
constexpr int kAdjectiveSlot = 14;
constexpr int kNumberSlot = 15;
constexpr int kRQWeight19 = 29;   // RQWeights element of this method's quality
constexpr int kMaxSubjectMatches = 6;
constexpr std::size_t kFourthSearchEnd = 40;   // the verb texts are split from character 2 to 40

// Which sentence-code letter fills which slot. A rule with a run of slots fills them in sentence
// order, the last slot taking every further word; its scores add up. A rule with one slot sets it.
struct SlotRule {
  unsigned char letter;
  char nextLetter;      // the letter that must follow, or 0
  int firstSlot, lastSlot;
  int score;            // the fixed score, or the base added to the memory count
  bool countMemory;     // + 1 for every short-term-memory entry holding the word
  bool trimWord;        // the word is taken without trailing blanks
};

constexpr SlotRule kSlotRules[] = {
    {139, 0, 2, 6, 2, true, true},                          // subject candidate, type 104
    {'%', 0, 2, 6, 0, true, true},                          // subject candidate, type 2
    {'E', 0, 7, 7, 2, false, false},                        // question word
    {'R', '2', 7, 7, 2, false, false},
    {'D', 0, 7, 7, 3, false, false},
    {'G', 0, 7, 7, 4, false, false},
    {'\'', 0, kFirstVerbSlot, kLastVerbSlot, 0, true, false},   // verb, type 4
    {'&', 0, kAdjectiveSlot, kAdjectiveSlot, 1, false, false},  // adjective, type 3
    {'N', 0, kNumberSlot, kNumberSlot, 1, false, false},        // number
};

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

int MemoryCount(const Ai& ai, const std::string& word) {
  const auto& a = ai.analysis;
  int count = 0;
  const int entries = std::clamp(a.STMLength, 0, int(a.STMInput.size()) - 1);
  for (int i = 1; i <= entries; ++i)
    if (Contains(a.STMInput[i], word)) ++count;
  return count;
}

// The slot from first to last with the strictly highest score, the earliest on a tie.
int BestSlot(const std::array<int, kParameterSlots>& scores, int first, int last) {
  int best = first;
  for (int s = first + 1; s <= last; ++s)
    if (scores[s] > scores[best]) best = s;
  return best;
}

// Splits a text into words, each keeping its blank; at most 40 words are kept.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string gathered;
  for (std::size_t i = 0; i < text.size() && words.size() < kParameterWordList; ++i) {
    gathered += text[i];
    if (text[i] == ' ' || i + 1 == text.size()) {
      words.push_back(gathered);
      gathered.clear();
    }
  }
  return words;
}

// The fourth search's split: characters 2 to 40 only, and a gathered run that is empty or only
// one to three blanks is not taken but carried to the front of the next word.
std::vector<std::string> SplitVerbTexts(Ai& ai, std::string_view text) {
  std::vector<std::string> words;
  std::string gathered;
  const std::size_t last = std::min(text.size(), kFourthSearchEnd);
  for (std::size_t pos = 2; pos <= last; ++pos) {
    const char c = text[pos - 1];
    gathered += c;
    if (c != ' ' && pos != last) continue;
    const bool allBlanks = gathered.find_first_not_of(' ') == std::string::npos;
    if (gathered.empty() || (allBlanks && gathered.size() <= 3)) {
      const int code = gathered.empty() ? 1 : gathered.size() == 1 ? 2 : 3;
      Trace(ai, "Parameters...set up PSMiscVar05...ERROR code:" + NumText(code));
      continue;
    }
    if (words.size() < kParameterWordList) words.push_back(gathered);
    gathered.clear();
  }
  return words;
}

int RQWeight19(const Ai& ai) { return ai.shell.RQWeights[kRQWeight19]; }

// One direct search of a results file: the words go in ToPrint and STFile writes to the open file.
void SearchResultsFileFor(Ai& ai, const std::string& words) {
  auto& k = ai.keywords;
  ai.pipeline.ToPrint = words;
  k.ParamSearchFlag = 1;
  k.FixWeardFault = words;
  keywords::STFile(ai);
}

bool OpenResultsFile(Ai& ai, const fs::path& path, bool append) {
  return keywords::OpenSearchResultFile(ai, path, append);
}

}  // namespace

int Parameters(Ai& ai) {
  auto& p = ai.pipeline;
  auto& k = ai.keywords;
  auto& states = p.ParameterStates;
  auto& scores = p.ParameterScores;

  // Step 1.
  for (int s = 1; s < kParameterSlots; ++s) {
    states[s].clear();
    scores[s] = 0;
  }
  std::string subjectText, adjectiveText, verbText1, verbText2, result, pageResult;
  int PSMiscInt04 = 0;
  int subjectMatches = 0;

  // Steps 2, 4, 5 and 6: the slots from the sentence code.
  scores[7] = 1;
  std::array<int, kParameterSlots> nextSlot{};
  for (const auto& rule : kSlotRules) nextSlot[rule.firstSlot] = rule.firstSlot;
  const std::string& code = p.SentenceCode;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto letter = static_cast<unsigned char>(code[i]);
    const std::size_t position = i + 1;
    const std::string word = position < p.string5.size() ? p.string5[position] : std::string();
    for (const auto& rule : kSlotRules) {
      if (letter != rule.letter) continue;
      if (rule.nextLetter != 0 && (i + 1 >= code.size() || code[i + 1] != rule.nextLetter)) continue;
      int& cursor = nextSlot[rule.firstSlot];
      const int slot = cursor;
      states[slot] = rule.trimWord ? TrimRight(word) : word;
      if (rule.countMemory) scores[slot] += rule.score + MemoryCount(ai, states[slot]);
      else scores[slot] = rule.score;
      if (cursor < rule.lastSlot) ++cursor;
    }
  }

  // Step 3: the subject.
  int best = BestSlot(scores, kSubjectSlot, 6);
  if (best == kSubjectSlot) best = 2;
  states[kSubjectSlot] = states[best];
  scores[kSubjectSlot] = scores[best];
  states[best].clear();
  scores[best] = 0;
  if (states[kSubjectSlot].empty()) {
    states[kSubjectSlot] = p.LastSubjectWord;
    scores[kSubjectSlot] = p.LastSubjectScore;
  }
  const int bestVerb = BestSlot(scores, kFirstVerbSlot, kLastVerbSlot);
  int secondVerb = 0;
  for (int s = kFirstVerbSlot; s <= kLastVerbSlot && secondVerb == 0; ++s)
    if (!states[s].empty() && s != bestVerb) secondVerb = s;

  // Step 7: the Translation File cells whose f10 mentions the words.
  brain::ReadCell(ai, brain::kHeaderCell);
  ai.brain.BrainSize = ai.brain.NNExpandedFields.NodeToCell[0];
  for (int n = brain::kFirstTFCell; n <= ai.brain.BrainSize; ++n) {
    if (!brain::ReadCell(ai, n)) break;
    const auto& cell = ai.brain.NNExpandedFields;
    const std::string f10 = cell.Translation10.str();
    if (!cell.Translation5.empty() || Contains(f10, ".") || Contains(f10, "/")) continue;
    const auto mentions = [&](const std::string& word) { return !word.empty() && Contains(f10, word + " "); };
    if (mentions(states[kAdjectiveSlot])) {
      adjectiveText = f10;
      Trace(ai, "PAR: TF:" + NumText(n) + "  adjective: " + f10);
    }
    if (mentions(states[bestVerb])) {
      verbText1 = f10;
      Trace(ai, "PAR: TF:" + NumText(n) + "  verb 1: " + f10);
    }
    if (secondVerb != 0) {
      verbText2 = states[secondVerb];
      if (mentions(verbText2)) {
        verbText2 = f10;
        Trace(ai, "PAR: TF:" + NumText(n) + "  verb 2: " + f10);
      }
    }
    if (mentions(states[kSubjectSlot])) {
      subjectText = f10;
      PSMiscInt04 = n;
      Trace(ai, "PAR: TF:" + NumText(n) + "  subject: " + f10);
      if (++subjectMatches >= kMaxSubjectMatches) break;
    }
  }

  // Steps 8 and 9: the first search, for the words of the subject's text in the indexed files.
  std::vector<std::string> PSMiscVar05 = SplitWords(subjectText);
  k.SearchResultText.clear();
  if (PSMiscInt04 != 0) {
    k.SearchFileMode = "w";
    for (std::size_t i = 0; i < PSMiscVar05.size(); ++i) {
      if (PSMiscVar05[i].empty()) continue;
      p.ToPrint = TrimRight(PSMiscVar05[i]);
      k.SearchInfoFile = PSMiscInt04;
      k.SearchTextFileFlag = 1;
      k.ParamSearchFlag = 1;
      if (i > 0) k.SearchFileMode = "a";
      k.FixWeardFault = p.ToPrint;
      Trace(ai, "Parameters...just before SearchTextFile...ToPrint: " + p.ToPrint +
                    ", SearchInfoFile: " + NumText(PSMiscInt04));
      keywords::SearchTextFile(ai, "Parameters");
    }
  } else {
    Trace(ai, "Parameters...PSMiscInt04 = 0" + NumText(PSMiscInt04));
  }
  k.SearchFileMode = "w";
  if (!k.SearchResultText.empty()) {
    p.ReplyQuality = RQWeight19(ai) - 2;
    result = k.SearchResultText;
  }

  // Step 10: the second search, for the words of the adjective's (or a verb's) text in the results
  // page of the first.
  if (adjectiveText.empty()) {
    if (!verbText1.empty()) adjectiveText = std::exchange(verbText1, "");
    else adjectiveText = std::exchange(verbText2, "");
  }
  PSMiscVar05 = SplitWords(adjectiveText);
  k.SearchResultText.clear();
  k.SearchFileName = keywords::SearchResultsPagePath(ai).string();
  const fs::path temp02 = HomePath(ai, "readout/searchtemp02.txt");
  const fs::path temp03 = HomePath(ai, "readout/searchtemp03.txt");
  if (!OpenResultsFile(ai, temp02, false)) {
    Trace(ai, "Parameters...ERROR cant create file:" + k.SearchFileName);
  } else {
    for (const auto& entry : PSMiscVar05)
      if (!entry.empty() && ai.analysis.FileToInput == 0) SearchResultsFileFor(ai, TrimRight(entry));
    k.SearchResultFile.close();
  }
  if (!k.SearchResultText.empty()) {
    pageResult = k.SearchResultText;
    p.ReplyQuality = RQWeight19(ai);
    result = k.SearchResultText;
  }
  k.SearchResultText.clear();

  // Step 11: the third search, for the number in what the second found.
  const std::string PSMiscVar10 = states[kNumberSlot];
  Trace(ai, (PSMiscVar10.empty() ? "Parameters...UDPBadWord...DISABLED...PSMiscVar10: "
                                 : "Parameters...ParameterStates[15]...PSMiscVar10: ") + PSMiscVar10);
  if (!PSMiscVar10.empty()) {
    k.SearchFileName = temp02.string();
    if (!OpenResultsFile(ai, temp03, false)) {
      Trace(ai, "Parameters...cant open file: " + temp03.string());
    } else {
      SearchResultsFileFor(ai, PSMiscVar10);
      k.SearchResultFile.close();
    }
    if (!k.SearchResultText.empty()) {
      p.ReplyQuality = RQWeight19(ai);
      result = k.SearchResultText;
    }
  }

  // Step 12: the fourth search, for the later words of the verb texts in what the second found.
  const std::string PSMiscVar08 = verbText1 + verbText2;
  if (PSMiscVar08.empty()) {
    Trace(ai, "Parameters...NO SECOND SEARCH PSMiscVar08:");
  } else {
    Trace(ai, "Parameters...PSMiscVar08:" + PSMiscVar08);
    PSMiscVar05 = SplitVerbTexts(ai, PSMiscVar08);
    brain::ReadCell(ai, keywords::kSearchSetupCell);
    k.SearchFileName = temp02.string();
    if (OpenResultsFile(ai, temp03, true)) {
      for (std::size_t i = 1; i < PSMiscVar05.size(); ++i) {
        if (PSMiscVar05[i].empty() || ai.analysis.FileToInput != 0) continue;
        Trace(ai, "Parameters...PSMiscVar05[" + NumText(long(i) + 1) + "]:" + PSMiscVar05[i]);
        SearchResultsFileFor(ai, TrimRight(PSMiscVar05[i]));
      }
      k.SearchResultFile.close();
    }
    if (!k.SearchResultText.empty()) {
      p.ReplyQuality = RQWeight19(ai);
      result = k.SearchResultText;
    }
  }

  // Step 13.
  if (k.SearchResultText.empty()) k.SearchResultText = pageResult;

  // Step 14: the status line of the fifteen slots.
  std::string line = "PAR:       ";
  for (int s = 1; s <= 15; ++s) line += " " + states[s] + "-" + std::to_string(scores[s]);
  ai.shell.ScroleWords = line;
  Scrole(ai);

  // Steps 15 to 18: the reply.
  p.LastParamResult = result == p.LastParamResult ? std::string() : result;
  p.ToPrint = result;
  if (Contains(p.ToPrint, "created by:")) {
    p.ToPrint = "OUTPUT REJECTED: " + p.ToPrint;
    p.ReplyQuality = 0;
  }
  p.ToPrint = keywords::CheckWordsBigVar(ai, p.ToPrint);
  if (ai_text::Trim(p.ToPrint).empty()) {
    p.ToPrint.clear();
    p.ReplyQuality = 0;
    p.NoOutputList += "PAR ";
  } else {
    ai.shell.ScroleWords = "PAR: RQ:" + NumText(p.ReplyQuality) + "  " + p.ToPrint;
    Scrole(ai);
  }

  // Step 19.
  p.LastSubjectWord = states[kSubjectSlot];
  p.LastSubjectScore = scores[kSubjectSlot];
  k.ParamSearchFlag = 0;
  return 0;
}

}  // namespace pipeline

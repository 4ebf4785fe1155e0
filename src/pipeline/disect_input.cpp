#include "pipeline/disect_input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "analysis/sentence_codes.h"
#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "brain/word_index.h"
#include "engine/code_builders.h"
#include "pipeline/show_pass.h"
#include "replies/six_point_learning.h"
#include "pipeline/event_stats.h"
#include "core/help_page.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_compare.h"
#include "core/text_put.h"
#include "core/text_register.h"

namespace pipeline {

using ai_text::NumText;

namespace {

// The sum of word types and numbers typed in: held at the ends of the int range, never wrapped.
int AddClamped(int a, int b) {
  return int(std::clamp<std::int64_t>(std::int64_t(a) + b, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
}

constexpr std::string_view kFirewallLine = "PRW:        preset words deactivated FIREWALL... ";

// The preset words that control the program itself.
struct PresetWord {
  std::string_view word;
  bool prefix;                                    // matches the text's beginning, not the whole text
  void (*act)(Ai& ai, std::string_view text);
};

const std::array<PresetWord, 4> kPresetWords{{
    {"exitai", false, [](Ai& ai, std::string_view) { ai.shell.Run = 0; }},
    {"coalhole", false, [](Ai& ai, std::string_view) { ai.shell.Run = 0; }},
    {"restartai", false,
     [](Ai& ai, std::string_view) {
       ai.shell.RestartAi = 1;
       ai.shell.Run = 0;
     }},
    {"inputkeyword", true,
     [](Ai& ai, std::string_view text) {
       ai.shell.ShowMsgText = std::string(text.substr(std::min<std::size_t>(12, text.size())));
       ShowMsg(ai, ai.shell.ShowMsgText, "Keyword");
     }},
}};

// Whether the input asks for the help page: "open help" in any case, blanks and tabs around it.
bool IsOpenHelp(std::string_view text) { return ai_text::SameLowerCase(ai_text::TrimmedView(text), "open help"); }

// "open help" opens the Ai's own help page, the page cell 807 names, also with the Firewall on:
// the page is part of the Ai, not a program or document a cell names. When cell 807 names any
// other file, the input goes on as any other and the Firewall rules of the cells hold.
void OpenHelp(Ai& ai, const std::string& text) {
  if (!IsOpenHelp(text)) return;
  std::array<unsigned char, brain::kTextSize> named{};
  if (!brain::ReadCellPart(ai, brain::kHelpCell, brain::offset::Translation(9), named)) return;
  const std::string_view file = brain::TextIn(named.data());
  if (file.empty() || FieldPath(ai, file) != core::HelpPagePath(ai)) return;
  core::OpenHelpPage(ai);
}

bool Matches(const PresetWord& preset, std::string_view text) {
  return preset.prefix ? text.substr(0, preset.word.size()) == preset.word : text == preset.word;
}

void PresetWords(Ai& ai) {
  // Most inputs are neither: the text is kept (the acts may change ToPrint) only for one that is.
  const std::string_view input = ai.pipeline.ToPrint;
  const auto matchesInput = [input](const PresetWord& preset) { return Matches(preset, input); };
  if (!IsOpenHelp(input) && std::none_of(kPresetWords.begin(), kPresetWords.end(), matchesInput)) return;
  const std::string text = ai.pipeline.ToPrint;
  OpenHelp(ai, text);
  for (const PresetWord& preset : kPresetWords) {
    if (!Matches(preset, text)) continue;
    if (ai.shell.Firewall == 1) {
      ai.shell.ScroleWords = kFirewallLine;
      Scrole(ai);
    } else {
      preset.act(ai, text);
    }
  }
}

// The cells from 800 to the last cell whose word equals one of the stored words, ascending: only
// these can mark a word, so the word index spares reading every cell of the store.
std::vector<int> CandidateCells(Ai& ai, int stored, int last) {
  std::vector<int> cells;
  cells.reserve(32);   // one room for the few cells of most inputs
  const brain::WordIndex& index = brain::StoreWordIndex(ai);
  if (!index.ready()) {
    for (int n = kFirstWordCell; n <= last; ++n) cells.push_back(n);
    return cells;
  }
  // Each stored word once (a word may stand at several places).
  std::array<std::string_view, kMaxWords> words;
  std::size_t distinct = 0;
  for (int k = 1; k <= stored; ++k) words[distinct++] = ai.pipeline.string5[k];
  std::sort(words.begin(), words.begin() + distinct);
  distinct = std::size_t(std::unique(words.begin(), words.begin() + distinct) - words.begin());
  for (std::size_t i = 0; i < distinct; ++i) {
    const std::string_view word = words[i];
    for (int n = index.First(word, kFirstWordCell, last); n != 0; n = n < last ? index.First(word, n + 1, last) : 0)
      cells.push_back(n);
  }
  std::sort(cells.begin(), cells.end());
  return cells;
}

// Whether the text stands in the sentence followed by a blank or by the sentence's end (as it
// stands in the sentence with a blank put after it).
bool EndsAWord(std::string_view sentence, std::string_view text) {
  for (std::size_t at = sentence.find(text); at != std::string_view::npos; at = sentence.find(text, at + 1)) {
    const std::size_t end = at + text.size();
    if (end == sentence.size() || sentence[end] == ' ') return true;
  }
  return false;
}

void StoreNumber(Ai& ai, int number) {
  auto& numbers = ai.pipeline.InputNumbers;
  (numbers[2] == 0 ? numbers[2] : numbers[3]) = number;
}

}  // namespace

void DisectInput(Ai& ai) {
  brain::CellScan scan(ai);
  DisectInput(ai, scan);
}

void DisectInput(Ai& ai, brain::CellScan& scan) {
  auto& p = ai.pipeline;
  auto& an = ai.analysis;
  auto& rp = ai.replies;

  an.STOutputCodes.clear();
  if (Tracing(ai)) Trace(ai, "DisectInput...ToPrint: " + p.ToPrint);
  if (p.PresetWordsAllowed == 1) {
    p.PresetWordsAllowed = 0;
    PresetWords(ai);
  }
  if (ai.shell.RQWeights[8] != 1) engine::NNCodeDetect(ai);
  if (ai.shell.Run == 0) return;

  // Split at blanks; tabs and punctuation stay inside the words.
  std::array<int, kMaxWords + 1> type{};
  p.SentenceCode.clear();
  for (int k = 1; k <= kMaxWords; ++k) {
    p.string5[k].clear();
    rp.int6[k] = 0;
    p.InputWordCells[k] = 0;
    type[k] = -1;
  }
  for (int k = 1; k <= 7; ++k) rp.int7[k] = 0;
  ShowPass(ai);

  const std::string sentence = p.ToPrint;
  int stored = 0;
  std::string word;
  for (std::size_t i = 0; i <= sentence.size() && stored < kMaxWords; ++i) {
    if (i < sentence.size()) word += sentence[i];
    if (i < sentence.size() && sentence[i] != ' ') continue;
    p.ToPrint.assign(ai_text::TrimmedView(word));
    word.clear();
    if (p.ToPrint.empty()) continue;
    ++stored;
    an.StageOutputs[3] = p.ToPrint;
    p.string5[stored] = p.ToPrint;
    p.DisectWords[stored] = p.ToPrint;
    p.InputWordCells[stored] = 0;   // a word found in no cell has no cell
  }
  p.NumberOfWords = stored;

  // Every cell from 800 to the last cell: a cell whose word stands in the sentence marks each
  // position holding exactly that word; the highest-numbered such cell wins.
  // The cells are read for their fields alone (the code collection takes them as read, and
  // neither it nor anything else here reads or writes a record); the buffer ends holding the cell
  // read last, as after reading each, once the scan settles: nothing below looks at the buffer.
  int last = 0;
  if (scan.Read(brain::kHeaderCell)) last = scan.Int(brain::offset::NodeCell(1));
  ai.brain.BrainSize = last;
  for (int n : CandidateCells(ai, stored, last)) {
    if (!scan.Read(n)) break;
    const std::string_view cellWord = scan.Text(brain::offset::Translation(6));
    if (cellWord.empty() || !EndsAWord(sentence, cellWord)) continue;
    const int cellType = scan.Int(brain::offset::Translation(4));
    const std::string_view emotion = scan.Text(brain::offset::Emotion);
    for (int k = 1; k <= stored; ++k) {
      if (p.string5[k] != cellWord) continue;
      p.InputWordCells[k] = n;
      type[k] = cellType;
      rp.SCAsNumber = AddClamped(rp.SCAsNumber, cellType);
      ai.shell.MiscInt = k;
      ai.shell.MiscVar.assign(cellWord) += ' ';
      analysis::CollectSTCodes(ai, emotion, cellWord, cellType);
    }
  }

  // The sentence code: one character per word.
  for (int k = 1; k <= stored; ++k) {
    const std::string& w = p.string5[k];
    const int t = type[k];
    const bool isNumber = ai_text::Val(w) != 0;
    if (t != -1) {
      if (isNumber) {
        StoreNumber(ai, ai_text::ValInt(w));
        p.SentenceCode += 'N';
      } else if (t == 0) {
        p.SentenceCode += '#';
      } else if (const char code = char((unsigned(t) + 35u) & 0xffu); code != 0) {
        p.SentenceCode += code;
      }
      rp.SCAsNumber = AddClamped(rp.SCAsNumber, t);
      pipeline::CountWordType(ai, t);
      const int wordCell = p.InputWordCells[k];
      if (wordCell > 1) {
        if (rp.DTWordCellCount < replies::kDTWordCells) ++rp.DTWordCellCount;
        rp.DTWordCells[rp.DTWordCellCount] = wordCell;
        p.LastInputWordCell = wordCell;
        replies::NNETF(ai, k, wordCell);
      }
    } else if (isNumber) {
      StoreNumber(ai, ai_text::ValInt(w));
      p.SentenceCode += 'N';
      rp.SCAsNumber = ai_text::ValInt(w);
    } else {
      p.SentenceCode += 'B';
      if (p.InputWordList.size() > 30) p.InputWordList.clear();
      ai_text::SetCut254(p.InputWordList, p.InputWordList + w + " ");
    }
  }

  if (p.SentenceCode.size() < 242) ai.shell.ScroleWords = "SC:         " + p.SentenceCode;
  Scrole(ai);
  if (ai.shell.ShowStatsOn != 0) pipeline::ShowStats(ai);
  if (Tracing(ai)) Trace(ai, "SentenceCode: " + p.SentenceCode);
}

void NumbersToCell(Ai& ai) {
  auto& numbers = ai.pipeline.InputNumbers;
  if (brain::ReadCell(ai, kNumbersCell)) {
    ai.brain.NNExpandedFields.Translation7 = NumText(numbers[2]);
    ai.brain.NNExpandedFields.Translation8 = NumText(numbers[3]);
    ai.shell.ScroleWords = "NUMBERS:   " + NumText(numbers[2]) + NumText(numbers[3]);
    Scrole(ai);
    brain::WriteCell(ai, kNumbersCell);
  }
  numbers[1] = numbers[2] = numbers[3] = 0;
}

}  // namespace pipeline

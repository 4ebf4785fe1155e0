#include "engine/lookup_tags.h"

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "engine/activation.h"
#include "engine/tag_arguments.h"
#include "pipeline/output_filter.h"
#include "core/text.h"

namespace engine {

using ai_text::Contains;
using ai_text::Trim;

namespace {

brain::BrainCell& Buffer(Ai& ai) { return ai.brain.NNExpandedFields; }
std::string& ToPrint(Ai& ai) { return ai.pipeline.ToPrint; }
void ReadCurrent(Ai& ai) { brain::ReadCell(ai, ai.engine.ProcessCellNumber); }

// A word cell for the word, made from the fields and tag program of template cell 1617.
void AddWordCell(Ai& ai, const std::string& word) {
  auto& b = ai.brain;
  brain::ReadCell(ai, kLookupAddTemplateCell);
  auto& t = Buffer(ai);
  for (int k = 1; k <= 4; ++k) b.StagingInts[std::size_t(k)] = t.IntField(k);
  b.StagingFields[1] = t.Translation5.str();
  b.StagingFields[2] = word;
  for (int k = 7; k <= 12; ++k) b.StagingFields[std::size_t(k - 4)] = t.TextFieldF(k).str();
  b.StagingFields[9] = t.WeightsMiscVar04.str();
  b.IsItInTF = 10;   // the look-up has just failed: add without looking again
  brain::PutInTF(ai);
}

// The words of ToPrint chosen by the input code's digits (kept1) and those after the position of
// the cell's sentence code (kept2). The blank that ends a word goes with it; a run of blanks
// counts several words and the words from the ninth on share digit 9.
struct FilteredWords {
  std::string kept1, kept2;
};
FilteredWords SplitByDigits(std::string_view text, std::string_view code, std::size_t pos) {
  FilteredWords out;
  std::size_t w = 1;
  for (const char c : text) {
    if (code[w - 1] == '1') out.kept1 += c;
    if (w > pos) out.kept2 += c;
    if (c == ' ' && w < 9) ++w;
  }
  return out;
}

void SetInputCode(Ai& ai, std::string_view code) {
  Buffer(ai).InputCode = code;
  brain::WriteCell(ai, ai.engine.ProcessCellNumber);
}

}  // namespace

void NNETagsGrammar(Ai& ai, std::string_view tag) {
  auto& toPrint = ai.pipeline.ToPrint;
  if (tag.size() >= 10 && tag[9] == '2') {
    toPrint = ai_text::Cut254(ai_text::LowerCase(pipeline::OutputFiltreFour(ai, toPrint, "NNETags", 6)));
    ai.engine.SwopVar = ai_text::NumText(ai.shell.MiscInt);
  } else {
    toPrint = ai_text::Cut254(ai_text::LowerCase(pipeline::OutputFiltreTwo(ai, toPrint, "NNETags", 0)));
  }
}

int NNELookUpNum(Ai& ai) {
  auto& b = ai.brain;
  b.IsItInTF = brain::LookInTFFor(ai, Trim(ToPrint(ai)), "NNELookUpNum");
  if (b.IsItInTF == 1) {
    ai.engine.NextCellNumber = b.FoundCell;
    ai.engine.ToPrintTargetCell = b.FoundCell;
  }
  return b.IsItInTF;   // the buffer holds the cell found (or the last one scanned)
}

void NNETagsLookUpCell(Ai& ai) {
  auto& b = ai.brain;
  const std::string w = Trim(ToPrint(ai));
  const double number = ai_text::Val(w);
  if (number > 1 && number <= b.BDLastEntry) {
    ai.engine.ToPrintTargetCell = ai_text::ValInt(w);
    return;
  }
  b.IsItInTF = brain::LookInTFFor(ai, w, "NNELookUpNum");
  if (b.IsItInTF == 1) ai.engine.ToPrintTargetCell = b.FoundCell;
}

void NNETagsLookUpNumber(Ai& ai) {
  const int n = TagNumber(ai.engine.NNETagStr01, 9);
  // The number is the target even when it names no cell: the field tags that follow read and
  // write no cell then, never one an earlier look-up chose.
  ai.engine.ToPrintTargetCell = n;
  if (n < 0 || n > ai.brain.BDLastEntry) RefuseCellNumber(ai, n, "NNETagsLookUpNumber");
}

void NNETagsLookUp(Ai& ai) {
  const std::string tag = ai.engine.NNETagStr01;
  if (Contains(tag, "lookup-ac")) {
    if (NNELookUpNum(ai) == 1) return;
    // The word is stored without the blanks around it, as the look-up compares it; a ToPrint of
    // blanks alone makes no cell.
    const std::string word = Trim(ToPrint(ai));
    if (Contains(tag, "lookup-ac-add") && !word.empty()) AddWordCell(ai, word);
  }
  if (Contains(tag, "lookup-cell")) NNETagsLookUpCell(ai);
  if (Contains(tag, "lookup:")) NNETagsLookUpNumber(ai);
}

void NNETagsFilter(Ai& ai) {
  const std::string& tag = ai.engine.NNETagStr01;
  auto& toPrint = ToPrint(ai);
  const bool one = tag == "<filter:1>", two = tag == "<filter:2>";
  if (one || two) {
    const std::size_t pos = ai_text::InStr(ai.pipeline.SentenceCode, Buffer(ai).Translation6.view());
    if (two) {
      ReadCurrent(ai);
      SetInputCode(ai, "001100000");
      const int order = Buffer(ai).Translation3;
      if (order != 0 && order != int(pos)) {
        toPrint.clear();
        if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETagsFilter2...Order different...ABORTING");
        return;
      }
    }
    const std::string code = Buffer(ai).InputCode.str();
    if (code.size() != 9 || toPrint.empty()) return;
    const FilteredWords kept = SplitByDigits(Trim(toPrint), code, pos);
    if (one) {
      toPrint = kept.kept1;
      return;
    }
    toPrint.clear();
    if (!Trim(kept.kept2).empty() && pos != 0) {
      toPrint = kept.kept2;
      SetInputCode(ai, "110000000");
    }
  } else if (tag == "<filter:3>") {
    std::string result;
    std::size_t start = 0;
    while (start <= toPrint.size()) {
      std::size_t end = toPrint.find(' ', start);
      if (end == std::string::npos) end = toPrint.size();
      const std::string word = toPrint.substr(start, end - start);
      if (!word.empty() && !Contains(ai.engine.NNEFilterWords, word)) result += word + " ";
      start = end + 1;
    }
    toPrint = Trim(result);
    ai.engine.NNEFilterWords = toPrint;
  } else if (tag == "<filter:4>") {
    if (!ai.devices.QTFQuery.empty()) toPrint = ai.devices.QTFQuery;
  }
}

}  // namespace engine

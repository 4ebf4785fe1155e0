#include "analysis/translation_passes.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "analysis/tf_passes.h"
#include "brain/brain_file.h"
#include "brain/cell_kind_index.h"
#include "brain/word_index.h"
#include "keywords/keywords.h"
#include "pipeline/show_pass.h"
#include "core/status_line.h"
#include "core/text.h"

namespace analysis {

using ai_text::Contains;

namespace {

constexpr int kFirstScanCell = 800;
constexpr int kSentenceTypeCell = 32;

int RQWeight(const Ai& ai, int k) { return ai.shell.RQWeights[std::size_t(10 + k)]; }

// The modes of the pass: which per-cell tests run for a BrainMode.
bool FullMatching(int mode) { return mode <= 4 || mode > 10; }
bool DetailEnabled(int mode) { return FullMatching(mode) || mode == 6; }

void InsertPattern(Ai& ai, int cell) {
  auto& an = ai.analysis;
  an.PatternCount += 1;
  an.PatternList[std::size_t(std::clamp(an.PatternCount, 1, kPatternListSize))] = cell;
  if (an.PatternCount > 4) an.PatternCount = 1;
}

// The cells whose word is a part of the sentence code (sentence-code and pattern cells): only
// these can meet the tests of TFsub01. Each distinct part is looked up once, in no set order (the
// caller sorts the cells). The parts are the starts of the code's tails; in sorted order a tail
// shares with the one before it exactly the starts already looked up, so only the longer ones are.
std::vector<int> SentenceCodeCells(Ai& ai, const brain::WordIndex& index, int last) {
  const std::string_view code = ai.pipeline.SentenceCode;
  std::vector<std::string_view> tails;
  tails.reserve(code.size());
  for (std::size_t i = 0; i < code.size(); ++i) tails.push_back(code.substr(i));
  std::sort(tails.begin(), tails.end());
  std::vector<int> cells;
  std::string_view before;
  for (const std::string_view tail : tails) {
    const std::size_t shared =
        std::size_t(std::mismatch(before.begin(), before.end(), tail.begin(), tail.end()).first - before.begin());
    for (std::size_t len = shared + 1; len <= tail.size(); ++len) {
      const std::string_view part = tail.substr(0, len);
      for (int n = index.First(part, kFirstScanCell, last); n != 0; n = n < last ? index.First(part, n + 1, last) : 0)
        cells.push_back(n);
    }
    before = tail;
  }
  return cells;
}

struct Segment {
  std::int64_t first, last;
};

// The detail word of the scan of one word: the word of the highest cell whose detail holds the
// word, among the cells read in a mode with detail matching. Cells the scan visited have had their
// own test; the cells it passed over are asked of the index.
void FinishDetailWord(Ai& ai, int visitedHit, const std::vector<Segment>& segments) {
  auto& an = ai.analysis;
  const brain::CellKindIndex& kinds = brain::StoreCellKindIndex(ai);
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    if (it->last <= visitedHit) break;
    const int hit = kinds.ready() ? kinds.LastWithDetail(an.TFWord, std::max<std::int64_t>(it->first, visitedHit + 1),
                                                         it->last, kSentenceTypeCell)
                                  : 0;
    if (hit != 0 && brain::ReadCell(ai, hit)) {
      an.TFDetailWord = ai.brain.NNExpandedFields.Translation6.str();
      return;
    }
  }
}

}  // namespace

void TransInputUsingTF(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  ai.platform.loop().PumpPending();
  pipeline::ShowPass(ai);
  an.TFWord.clear();
  an.SysCommandParams.clear();
  an.BuildingAnswer.clear();
  for (int k = 0; k <= 2; ++k) {
    an.Verb[std::size_t(k)].clear();
    an.Noun[std::size_t(k)].clear();
  }
  an.SubjectWord2.clear();
  an.SubjectWord3.clear();
  an.TFReply.clear();
  for (std::string& w : an.QNVWords) w.clear();
  // The scan reads each cell into the record buffer before it looks at it and ends reading the
  // last cell: the header is read for its link alone, and into the buffer only when no last cell
  // will take its place there.
  brain::CellFields header;
  an.TFLastCell = header.Read(ai, brain::kHeaderCell) ? header.Int(brain::offset::NodeCell(1)) : 0;
  const int last = an.TFLastCell;
  if (last < 1) brain::ReadCell(ai, brain::kHeaderCell);

  // Only cells whose word is the sentence code, a part of it or the input word can answer; every
  // other cell of 800..last could only give the detail mode its word, which the index finds.
  const brain::WordIndex& index = brain::StoreWordIndex(ai);
  const bool indexed = index.ready();
  const std::vector<int> codeCells = indexed ? SentenceCodeCells(ai, index, last) : std::vector<int>{};

  // The cells and passed runs of each word, in rooms taken once for all the words.
  std::vector<int> cells;
  std::vector<Segment> passed;   // runs of cells passed over while detail matching was on
  for (int position = 1; position <= p.NumberOfWords && position <= pipeline::kMaxInputWords; ++position) {
    an.TFWord = p.string5[std::size_t(position)];
    an.TFDetailWord = an.TFWord;
    cells.clear();
    passed.clear();
    if (indexed) {
      cells = codeCells;
      if (!an.TFWord.empty())
        for (int n = index.First(an.TFWord, kFirstScanCell, last); n != 0; n = n < last ? index.First(an.TFWord, n + 1, last) : 0)
          cells.push_back(n);
      std::sort(cells.begin(), cells.end());
      cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    } else {
      for (int n = kFirstScanCell; n <= last; ++n) cells.push_back(n);
    }

    // A run lies before each cell at most, and one after the last.
    if (DetailEnabled(an.BrainMode)) passed.reserve(cells.size() + 1);
    int visitedHit = 0;
    std::int64_t next = kFirstScanCell;
    for (const int n : cells) {
      if (n > next && DetailEnabled(an.BrainMode)) passed.push_back({next, n - 1});
      next = std::int64_t(n) + 1;
      an.TFScanCell = n;
      if (!brain::ReadCell(ai, n)) break;
      const int mode = an.BrainMode;
      if (FullMatching(mode)) {
        TFsub01(ai);
        TFWordMatch(ai);
        if (TFDetailMatch(ai)) visitedHit = n;
      } else if (mode == 6) {
        if (TFDetailMatch(ai)) visitedHit = n;
      } else if (mode == 5) {
        TFWordMatch(ai);
      }
    }
    if (next <= last && DetailEnabled(an.BrainMode)) passed.push_back({next, last});
    an.TFScanCell = last + 1;

    if (an.BrainMode == 6) {
      FinishDetailWord(ai, visitedHit, passed);
      if (!p.ToPrint.empty()) p.ToPrint += " ";
      if (!Contains(p.ToPrint, an.TFDetailWord)) p.ToPrint += an.TFDetailWord;
      p.ToPrint = ai_text::Cut254(p.ToPrint);
      p.ReplyQuality = RQWeight(ai, 4) + 1;
    }
  }
  // The scan leaves the last cell of the store in the record buffer.
  if (last >= 1) brain::ReadCell(ai, last);
  Scrole(ai);
}

void TFsub01(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  auto& cell = ai.brain.NNExpandedFields;
  const std::string& code = p.SentenceCode;
  if (code.empty()) return;
  if (code == cell.Translation6.view()) {
    ai.shell.EventCount[9] += 1;
    ai.brain.FromTFTags = cell.WeightsMiscVar04.str();
    FirstPassTF(ai);
    an.StageOutputs[8] = p.ToPrint;
    if (p.ReplyQuality == 0) {
      if (!cell.Translation8.empty()) {
        if (Contains(cell.Translation8.view(), "<")) {
          ai.shell.MiscVar = cell.Translation8.str();
          ai.shell.MiscInt = an.TFScanCell;   // the "use" tags read this cell
          PRTags(ai);
        } else {
          p.ToPrint = cell.Translation8.str();
        }
      } else {
        ai.shell.MiscVar = cell.Translation11.str();
        ai.shell.MiscInt = an.TFScanCell;
        PRTags(ai);
      }
      p.ReplyQuality = RQWeight(ai, 4);
      SecondPassTF(ai);
    }
    OneAndHalf(ai);
    InsertPattern(ai, an.TFScanCell);
  }
  const std::string word = cell.Translation6.str();
  if (Contains(code, word) && (cell.Translation4 == 60 || cell.Translation4 == 61) && word != an.PattenString) {
    ai.shell.EventCount[10] += 1;
    an.PattenString = word;
    InsertPattern(ai, an.TFScanCell);
    OneAndHalf(ai);
  }
}

void TFWordMatch(Ai& ai) {
  auto& an = ai.analysis;
  auto& cell = ai.brain.NNExpandedFields;
  if (an.TFWord.empty() || an.TFWord != cell.Translation6.view()) return;
  ai.shell.EventCount[11] += 1;
  const int f1 = cell.Translation1;
  if (f1 == 5 || f1 == 6 || f1 == 8) an.BrainMode = f1;
  if (f1 == 7) {
    an.BrainMode = 7;
    ai.pipeline.ReplyQuality = RQWeight(ai, 4);
  }
  switch (an.BrainMode) {
    case 5:
    case 7:
    case 8:
    case 9:
      TFAppendF7(ai);
      if (cell.Translation1 == 5) ai.pipeline.ToPrint.clear();
      break;
    case 6: break;
    default: SecondPassTF(ai);
  }
  an.StageOutputs[9] = ai.pipeline.ToPrint;
}

bool TFDetailMatch(Ai& ai) {
  auto& cell = ai.brain.NNExpandedFields;
  auto& an = ai.analysis;
  if (an.TFWord.empty() || cell.Translation4 == kSentenceTypeCell || !Contains(cell.Translation12.view(), an.TFWord))
    return false;
  an.TFDetailWord = cell.Translation6.str();
  return true;
}

void FirstPassTF(Ai& ai) {
  auto& cell = ai.brain.NNExpandedFields;
  auto& p = ai.pipeline;
  if (cell.Translation2 == 1) {
    ai.shell.EventCount[13] += 1;
    ai.analysis.SysCommandParams = cell.Translation10.str();
    if (ai.shell.Firewall == 1) {
      ai.shell.ScroleWords = "BD: SYS:  system commands deactivated FIREWALL... ";
      Scrole(ai);
    } else {
      RunProgramOrDocument(ai, cell.Translation9.view(), ai.analysis.SysCommandParams);
    }
    p.ToPrint = cell.Translation8.str();
    p.ReplyQuality = RQWeight(ai, 4);
  }
  ai.analysis.StageOutputs[4] = p.ToPrint;
}

void OneAndHalf(Ai& ai) {
  auto& an = ai.analysis;
  auto& cell = ai.brain.NNExpandedFields;
  if (an.TFScanCell != an.TFLastCell + 1) {
    const std::string keyword = ai_text::LowerCase(cell.Translation5.view());
    if (!keyword.empty() && keyword != "na") {
      ai.shell.EventCount[17] += 1;
      if (ai.keywords.CreateAReply.empty()) {
        keywords::LoadKeywordRegisters(ai, an.TFScanCell, true);
        an.OneAndHalfCell = an.TFScanCell;
      }
    }
  }
  if (cell.Translation2 == 3) an.ACCell = an.TFScanCell;
}

void RunCellKeyword(Ai& ai, int cell) {
  if (!brain::ReadCell(ai, cell)) return;
  keywords::LoadKeywordRegisters(ai, cell, true);
  keywords::Keywords(ai);
}

void TFAppendF7(Ai& ai) {
  auto& p = ai.pipeline;
  ai.shell.EventCount[34] += 1;
  p.ToPrint = ai_text::Cut254(p.ToPrint + " " + ai.brain.NNExpandedFields.Translation7.str() + " ");
  p.ReplyQuality = RQWeight(ai, 4);
}

int RQFromTag(Ai& ai, int /*replyQuality*/) {
  std::string& tags = ai.brain.FromTFTags;
  const std::size_t at = tags.find("<rq:");
  const char digit = at != std::string::npos && at + 4 < tags.size() ? tags[at + 4] : '\0';
  tags.clear();
  return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

void ThirdPassTF(Ai& ai) {
  auto& an = ai.analysis;
  pipeline::ShowPass(ai);
  if (!an.Noun[0].empty() && !an.Verb[0].empty()) FourthPassTF(ai);
  brain::ReadCell(ai, ai_text::ValInt(an.Verb[1]));
  if (!an.BuildingAnswer.empty()) an.StageOutputs[6] = an.BuildingAnswer;
}

void FourthPassTF(Ai& ai) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  auto& cell = ai.brain.NNExpandedFields;
  pipeline::ShowPass(ai);
  const std::string noun = an.Noun[0];
  const std::string verb = an.Verb[0];
  an.BuildingAnswer = ai_text::Cut254(an.BuildingAnswer + noun + " ");

  // The words of the noun cell's detail text.
  for (std::string& w : an.QNVWords) w.clear();
  std::size_t count = 0;
  if (brain::ReadCell(ai, ai_text::ValInt(an.Noun[1]))) {
    const std::string detail = cell.Translation12.str();
    std::size_t at = 0;
    while (at < detail.size() && count < an.QNVWords.size()) {
      const std::size_t blank = detail.find(' ', at);
      const std::string word = detail.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
      at = blank == std::string::npos ? detail.size() : blank + 1;
      if (!word.empty()) an.QNVWords[count++] = word;
    }
  }

  for (std::size_t i = 0; i < count; ++i) {
    const std::string word = an.QNVWords[i];
    if (!brain::ReadCell(ai, brain::kHeaderCell)) break;
    const int first = std::max(2, cell.NodeToCell[1]);
    const int last = an.TFLastCell;
    const brain::WordIndex& index = brain::StoreWordIndex(ai);
    std::vector<int> cells;
    if (index.ready()) {
      for (int n = index.First(word, first, last); n != 0; n = n < last ? index.First(word, n + 1, last) : 0) cells.push_back(n);
    } else {
      for (int n = first; n <= last; ++n) cells.push_back(n);
    }
    for (const int n : cells) {
      if (!brain::ReadCell(ai, n)) break;
      if (word != cell.Translation6.view() || cell.Translation4 != 2) continue;
      if (Contains(cell.Translation12.view(), verb)) {
        ai.shell.EventCount[32] += 1;
        an.BuildingAnswer = ai_text::Cut254(an.BuildingAnswer + verb + " " + word + " ");
        an.Noun[1] = ai_text::NumText(n);
        an.Noun[0] = word;
      } else {
        ai.shell.EventCount[33] += 1;
        if (!Contains(an.BuildingAnswer, word)) an.BuildingAnswer = ai_text::Cut254(an.BuildingAnswer + " " + word + " ");
      }
      p.ReplyQuality = RQWeight(ai, 5);
      an.QNVFound = 1;
    }
  }
  an.StageOutputs[7] = p.ToPrint;
}

}  // namespace analysis

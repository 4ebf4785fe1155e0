#include "analysis/sentence_type.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/sc_learning.h"
#include "analysis/sentence_codes.h"
#include "analysis/st_tags.h"
#include "analysis/translation_passes.h"
#include "brain/brain_file.h"
#include "brain/cell_kind_index.h"
#include "brain/word_index.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "engine/activation.h"
#include "keywords/keywords.h"

namespace analysis {

using ai_text::Contains;
using ai_text::NumText;

namespace {

constexpr int kFirstSentenceCodeCell = 2000;
constexpr int kMaxSlots = 29;   // word positions 1..29 keep their codes

// The four kinds of sentence-code cell and when a cell of the kind is a candidate.
enum class Kind { SameLength, Always, Equal, Contained };
struct KindRow {
  int type;
  Kind kind;
};
constexpr std::array<KindRow, 4> kKinds{{
    {135, Kind::SameLength},
    {136, Kind::Always},
    {137, Kind::Equal},
    {138, Kind::Contained},
}};

bool IsCandidate(int type, std::string_view word, std::string_view codeList) {
  for (const KindRow& row : kKinds) {
    if (row.type != type) continue;
    switch (row.kind) {
      case Kind::SameLength: return word.size() == codeList.size();
      case Kind::Always: return true;
      case Kind::Equal: return word == codeList;
      case Kind::Contained: return Contains(codeList, word);
    }
  }
  return false;
}

void AppendUnit(std::string& codes, std::string_view code, std::size_t position) {
  if (Contains(codes, code)) return;
  char digits[24];
  const char* const end = std::to_chars(digits, digits + sizeof digits, position).ptr;
  codes.append(code).append(digits, std::size_t(end - digits)) += ':';
  ai_text::CutTo254(codes);
}

// Adds the codes the word-type letters of the sentence code give.
struct SubjectObject {
  int subjectCell = 0;
  int objectCell = 0;
};

SubjectObject AddRuleCodes(Ai& ai, std::string_view sentence) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  const std::string& sc = p.SentenceCode;
  std::string& codes = an.STOutputCodes;
  auto first = [&](char letter) {   // position from 1, 0 when not there
    const std::size_t at = sc.find(letter);
    return at == std::string::npos ? std::size_t(0) : at + 1;
  };
  auto cellAt = [&](std::size_t position) {
    return position >= 1 && position <= std::size_t(pipeline::kMaxInputWords) ? p.InputWordCells[position] : 0;
  };
  auto wordAt = [&](std::size_t position) {
    return position >= 1 && position <= std::size_t(pipeline::kMaxInputWords) ? p.string5[position] : std::string();
  };

  if (first('D') != 0 || first('K') != 0) AppendUnit(codes, "AI:", first('D') != 0 ? first('D') : first('K'));
  if (first('E') != 0) AppendUnit(codes, "AQ:", first('E'));
  if (Contains(sentence, "you") || first('H') != 0) AppendUnit(codes, "RY:", first('H') != 0 ? first('H') : 1);
  if (Contains(codes, "RY:") && Contains(codes, "RM:") && first('\'') != 0 && first('%') == 0)
    AppendUnit(codes, "LS:", first('\''));
  if (first('&') != 0 && Contains(codes, "RY:")) AppendUnit(codes, "LS:", first('&'));

  SubjectObject found;
  if (first('%') == 0) return found;
  std::size_t subject = first('%');
  an.STSubject = wordAt(subject);
  found.subjectCell = cellAt(subject);
  if (Contains(codes, "SU:")) {
    const auto tagged = std::size_t(std::max(0, ai_text::ValInt(an.Noun[2])));
    an.STSubject = an.Noun[0];
    if (!an.STSubject.empty() && an.STSubject.back() == ' ') an.STSubject.pop_back();
    found.subjectCell = cellAt(tagged);
    subject = std::min(subject, tagged);
  } else {
    AppendUnit(codes, "SU:", subject);
  }
  if (const std::size_t object = ai_text::InStr(sc, "%", subject + 1); object != 0) {
    an.STObject = wordAt(object);
    found.objectCell = cellAt(object);
    if (Contains(codes, "SO:")) {
      const auto tagged = std::size_t(std::max(0, ai_text::ValInt(an.Noun[3])));
      an.STObject = an.Noun[1];
      if (!an.STObject.empty() && an.STObject.back() == ' ') an.STObject.pop_back();
      found.objectCell = cellAt(tagged);
    } else {
      AppendUnit(codes, "SO:", object);
    }
  }
  return found;
}

// STOutputCodes rewritten in word-position order (codes of one position keep their order);
// positions 0 and 30 up are dropped.
void ReorderCodes(Ai& ai) {
  std::string& codes = ai.analysis.STOutputCodes;
  struct Unit {
    int position;
    std::string_view code;
  };
  std::vector<Unit> units;
  units.reserve(16);
  const std::string_view all = codes;
  std::size_t at = 0;
  while (at < all.size()) {
    const std::size_t colon = all.find(':', at);
    if (colon == std::string_view::npos) break;
    const std::string_view code = all.substr(at, colon - at);
    const std::size_t end = all.find(':', colon + 1);
    const std::string_view digits =
        all.substr(colon + 1, end == std::string_view::npos ? std::string_view::npos : end - colon - 1);
    at = end == std::string_view::npos ? all.size() : end + 1;
    const int position = ai_text::ValInt(digits);
    if (position >= 1 && position <= kMaxSlots) units.push_back({position, code});
  }
  const auto before = [](const Unit& a, const Unit& b) { return a.position < b.position; };
  if (!std::is_sorted(units.begin(), units.end(), before)) std::stable_sort(units.begin(), units.end(), before);
  std::string rebuilt;
  rebuilt.reserve(all.size());
  for (const Unit& unit : units) {
    ((rebuilt += unit.code) += ':');
    if (unit.position >= 10) rebuilt += char('0' + unit.position / 10);
    (rebuilt += char('0' + unit.position % 10)) += ':';
  }
  if (Tracing(ai)) Trace(ai, "SentenceType...codes before reorganizing and after: " + codes + "  " + rebuilt);
  ai_text::SetCut254(codes, std::move(rebuilt));
}

// The codes of STOutputCodes in order, each with its colon, without positions.
std::string CodeList(std::string_view codes) {
  std::string list;
  std::size_t at = 0;
  while (at < codes.size()) {
    const std::size_t colon = codes.find(':', at);
    if (colon == std::string::npos) break;
    list.append(codes.substr(at, colon - at)) += ':';
    const std::size_t end = codes.find(':', colon + 1);
    at = end == std::string::npos ? codes.size() : end + 1;
  }
  return list;
}

std::string_view DescriptionOf(std::string_view code) {
  // Most codes differ from a row in their first letter: that is tested before the whole code.
  if (code.empty()) return {};
  for (const SentenceCodeRow& row : kSentenceCodes)
    if (!row.code.empty() && row.code[0] == code[0] && row.code == code) return row.description;
  if (code == kFallbackVerb.code) return kFallbackVerb.description;
  if (code == kFallbackOther.code) return kFallbackOther.description;
  return {};
}

// The cell numbers the scan reads, in the order it reads them: from 2000 to the last cell, jumping
// from the end of the type-60 group to the end of the type-133 group. Returns the ranges.
struct Range {
  std::int64_t first, last;
};
struct ScanRangeList {
  std::array<Range, 2> range{};
  std::size_t count = 0;
  std::span<const Range> all() const { return {range.data(), count}; }
};
ScanRangeList ScanRanges(int last, int end60, int end133) {
  if (end60 >= kFirstSentenceCodeCell && end60 <= last && end133 > end60)
    return {{{{kFirstSentenceCodeCell, end60 - 1}, {end133, last}}}, 2};
  return {{{{kFirstSentenceCodeCell, last}}}, 1};
}

bool InRanges(std::span<const Range> ranges, std::int64_t n) {
  for (const Range& r : ranges)
    if (n >= r.first && n <= r.last) return true;
  return false;
}

// The cells of the ranges that can be a candidate or hold the sentence code, ascending: those whose
// word is a part of the code list (equal and contained cells) or the sentence code, and every
// same-length and always cell. The other cells of the ranges can do neither.
std::vector<int> ScanCells(Ai& ai, std::span<const Range> ranges, const std::string& codeList,
                           const std::string& trimmedCode) {
  std::vector<int> cells;
  const auto ascending = [&cells] {
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
  };
  const brain::WordIndex& words = brain::StoreWordIndex(ai);
  const brain::CellKindIndex& kinds = brain::StoreCellKindIndex(ai);
  if (!words.ready() || !kinds.ready()) {
    for (const Range& r : ranges)
      for (std::int64_t n = r.first; n <= r.last; ++n) cells.push_back(int(n));
    return ascending();
  }
  // The ranges lie in order inside [first of the first, last of the last]: a text no cell there
  // holds is not looked up in each range.
  const std::int64_t from = ranges.front().first, to = ranges.back().last;
  std::array<std::int64_t, 4> boundList{};
  std::size_t boundCount = 0;
  for (const Range& r : ranges) {
    boundList[boundCount++] = r.first;
    boundList[boundCount++] = r.last;
  }
  const std::span<const std::int64_t> bounds(boundList.data(), boundCount);
  // Most inputs of a conversation give the same code list and sentence code, and teach no cell of
  // the ranges a word: the cells found last time are found again.
  auto& found = ai.analysis.STWordCells;
  if (!found.valid || !std::ranges::equal(found.bounds, bounds) || found.codeList != codeList || found.trimmedCode != trimmedCode ||
      words.WordChangedSince(found.stamp, int(from), int(to)) != 0) {
    found.valid = false;
    found.cells.clear();
    const auto add = [&](std::string_view text) {
      if (words.First(text, from, to) == 0) return;
      for (const Range& r : ranges)
        for (int n = words.First(text, r.first, r.last); n != 0; n = n < r.last ? words.First(text, n + 1, r.last) : 0)
          found.cells.push_back(n);
    };
    // The sentence code, the list and every part of the list once, where it first occurs.
    const std::string_view list = codeList;
    add(trimmedCode);
    add(list);
    std::vector<std::size_t> earlier;   // the earlier starts whose text so far equals the part
    earlier.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      earlier.clear();
      for (std::size_t j = 0; j < i; ++j) earlier.push_back(j);
      for (std::size_t len = 1; i + len <= list.size(); ++len) {
        const char next = list[i + len - 1];
        std::erase_if(earlier, [&](std::size_t j) { return list[j + len - 1] != next; });
        if (earlier.empty()) add(list.substr(i, len));   // no earlier occurrence
      }
    }
    found.stamp = words.WordChanges();
    found.bounds.assign(bounds.begin(), bounds.end());
    found.codeList = codeList;
    found.trimmedCode = trimmedCode;
    found.valid = true;
  }
  cells = found.cells;
  for (const Range& r : ranges)
    for (const int type : {135, 136})
      for (int n : kinds.CellsOfType(type, r.first, r.last)) cells.push_back(n);
  return ascending();
}

bool LockAllows(Ai& ai) {
  const std::string& key = ai.pipeline.STLockKey;
  return key.empty() || !Contains(ai.pipeline.InputSentence, key);
}

void StageSentenceCell(Ai& ai, int type, const std::string& f6, const std::string& f10, const std::string& f11,
                       const std::string& f12) {
  auto& b = ai.brain;
  b.StagingInts[1] = 0;
  b.StagingInts[2] = 0;
  b.StagingInts[3] = 0;
  b.StagingInts[4] = type;
  b.StagingFields[1].clear();
  b.StagingFields[2] = f6;
  b.StagingFields[3].clear();
  b.StagingFields[4].clear();
  b.StagingFields[5].clear();
  b.StagingFields[6] = f10;
  b.StagingFields[7] = f11;
  b.StagingFields[8] = f12;
}

// Cell 1606 keeps the subjects and objects of the conversation, newest first.
void UpdateSentenceMemory(Ai& ai, const SubjectObject& found) {
  constexpr int kSentenceMemoryCell = 1606;
  auto& an = ai.analysis;
  auto& cell = ai.brain.NNExpandedFields;
  if (!brain::ReadCell(ai, kSentenceMemoryCell)) return;
  cell.Translation10 = an.STOutputCodes;
  // The number texts of the links, last first, joined: a cell is linked when its number text is a
  // part of them.
  char linkedText[brain::kNodes * 21];
  char* linkedEnd = linkedText;
  for (int k = brain::kNodes; k >= 1; --k) linkedEnd = ai_text::PutNumText(linkedEnd, cell.NodeToCell[std::size_t(k - 1)]);
  const std::string_view linked(linkedText, std::size_t(linkedEnd - linkedText));
  const auto isLinked = [&linked](int n) {
    char text[21];
    return Contains(linked, std::string_view(text, std::size_t(ai_text::PutNumText(text, n) - text)));
  };
  auto shiftDown = [&] {
    for (int k = brain::kNodes; k >= 2; --k) cell.NodeToCell[std::size_t(k - 1)] = cell.NodeToCell[std::size_t(k - 2)];
  };
  // The subject follows the codes after a comma; the object always follows a comma.
  const std::string separator = Contains(ai.shell.ScroleWords, "code:") ? ", " : "";
  // Only the links, f7, f8 and f10 can change: the links are written when they did, and the
  // texts from the first that can have changed.
  bool linksChanged = false;
  if (found.subjectCell != 0 && !isLinked(found.subjectCell)) {
    shiftDown();
    cell.NodeToCell[0] = found.subjectCell;
    cell.Translation7 = an.STSubject;
    ai.shell.ScroleWords.append(separator).append("subject: ").append(an.STSubject);
    linksChanged = true;
  }
  if (found.objectCell != 0 && !isLinked(found.objectCell)) {
    shiftDown();
    cell.NodeToCell[1] = found.objectCell;
    cell.Translation8 = an.STObject;
    ai.shell.ScroleWords.append(", object: ").append(an.STObject);
    linksChanged = true;
  }
  using brain::offset::Translation;
  if (linksChanged && !brain::WriteBufferPart(ai, kSentenceMemoryCell, 0, brain::offset::OwnNumberStamp)) return;
  brain::WriteBufferPart(ai, kSentenceMemoryCell, linksChanged ? Translation(7) : Translation(10),
                         Translation(10) + brain::kTextSize);
}

}  // namespace

std::string SentenceType(Ai& ai, std::string_view sentence, std::string_view /*callerName*/) {
  auto& an = ai.analysis;
  auto& p = ai.pipeline;
  auto& cell = ai.brain.NNExpandedFields;
  std::string reply;
  an.PreviousSTCellNumber = an.STCellNumber;
  an.STCellNumber = 0;
  if (Tracing(ai)) {
    Trace(ai, "SentenceType...NumberOfWords:" + NumText(p.NumberOfWords));
    Trace(ai, "SentenceType...STWordsIn: " + std::string(sentence));
    Trace(ai, "SentenceType...SentenceCode: " + p.SentenceCode);
  }

  const SubjectObject found = AddRuleCodes(ai, sentence);
  ReorderCodes(ai);
  const std::string codeList = CodeList(an.STOutputCodes);
  const std::string lowerList = ai_text::LowerCase(codeList);
  // The first 29 codes, lower case, for counting (views into lowerList).
  std::array<std::string_view, kMaxSlots> singleCodes;
  std::size_t singles = 0;
  for (std::size_t at = 0; at + 3 <= lowerList.size() && singles < singleCodes.size(); at += 3)
    singleCodes[singles++] = std::string_view(lowerList).substr(at, 3);
  const std::span<const std::string_view> single(singleCodes.data(), singles);

  // Scan the sentence-code cells.
  // The header is read for three links alone: the record buffer is read into before it is next
  // looked at (each scanned cell, then cell 1606 below, which a readable store always has).
  int last = 0, end60 = 0, end133 = 0;
  if (brain::CellFields header; header.Read(ai, brain::kHeaderCell)) {
    last = header.Int(brain::offset::NodeCell(1));
    end60 = header.Int(brain::offset::NodeCell(8));
    end133 = header.Int(brain::offset::NodeCell(2));
  }
  const ScanRangeList rangeList = ScanRanges(last, end60, end133);
  const std::span<const Range> ranges = rangeList.all();
  const std::string trimmedCode = ai_text::Trim(p.SentenceCode);
  if (InRanges(ranges, std::int64_t(end60) + 2) && end60 + 2 >= kFirstSentenceCodeCell)
    ShowMsg(ai, "stop", "ST strange why, try running defrag!");
  bool known = false, matching = true, matched = false;
  for (const int n : ScanCells(ai, ranges, lowerList, trimmedCode)) {
    if (!brain::ReadCell(ai, n)) break;
    if ((cell.Translation4 == 32 || cell.Translation4 == 60) && cell.Translation6 == trimmedCode) known = true;
    if (!matching || !IsCandidate(cell.Translation4, cell.Translation6.view(), lowerList)) continue;
    const std::string_view word = cell.Translation6.view();
    const std::size_t needed = word.size() / 3;
    std::size_t count = 0;
    for (const std::string_view code : single) count += Contains(word, code) ? 1 : 0;
    if (Tracing(ai))
      Trace(ai, "SentenceType...count and levers" + NumText(std::int64_t(needed)) + NumText(std::int64_t(count)));
    if (count != needed) continue;

    // A match: fill the template, activate the cell and take what it said.
    matched = true;
    const std::string kept = p.ToPrint;
    if (!cell.Translation11.empty()) p.ToPrint = STTags(ai, cell.Translation11.view(), an.STOutputCodes);
    engine::NNActivateCell(ai, n, "STLockKeyMatch");
    if (cell.Translation1 == 1) reply.clear();
    if (p.ToPrint != kept && reply.empty()) {
      reply = p.ToPrint.substr(std::min(p.ToPrint.find_first_not_of(' '), p.ToPrint.size()));
      ai.brain.FromTFTags = cell.WeightsMiscVar04.str();
    }
    an.STCellNumber = n;
    keywords::AddLeverOf(ai, cell.Emotion.view());
    if (cell.Translation1 != 1) matching = false;
  }
  if (Tracing(ai)) Trace(ai, "SentenceType...between the stars STOutput:*" + reply + "*");

  an.STCodeList.assign(ai_text::TrimmedView(lowerList));

  // Learning: an equal cell for an unmatched code list, a sentence-type cell for a new sentence code.
  if (!matched && ai.shell.Switches[16] == 1 && !lowerList.empty() && LockAllows(ai)) {
    std::string description;
    for (std::size_t at = 0; at + 3 <= codeList.size(); at += 3) description += DescriptionOf(codeList.substr(at, 3));
    const std::string saved = p.ToPrint;
    StageSentenceCell(ai, 137, lowerList, an.STOutputCodes, ai_text::Cut254(description), p.InputSentence);
    PutInBD(ai);
    p.ToPrint = saved;
  }
  if (!known && ai.shell.SCLearning == 1 && ai.shell.RQWeights[37] != 0 && !Contains(p.SentenceCode, "#") &&
      !Contains(p.SentenceCode, "B") && LockAllows(ai)) {
    const std::string saved = p.ToPrint;
    StageSentenceCell(ai, 32, p.SentenceCode, "",
                      ai_text::Cut254(p.SentenceCode + "  is the sentence code for, " + p.InputSentence),
                      p.InputSentence);
    PutInBD(ai);
    Trace(ai, "SentenceType...SentenceCode added:" + p.SentenceCode);
    p.ToPrint = saved;
  }

  ai.shell.ScroleWords = "ST:         ";
  if (!an.STOutputCodes.empty()) ai.shell.ScroleWords.append("code: ").append(an.STOutputCodes).append(", ").append(codeList);
  UpdateSentenceMemory(ai, found);
  if (ai.shell.ScroleWords.size() > 12) Scrole(ai);

  p.ReplyQuality = ai.shell.RQWeights[11];
  if (Contains(ai.brain.FromTFTags, "<rq:")) p.ReplyQuality = RQFromTag(ai, p.ReplyQuality);
  if (!reply.empty()) {
    std::string& line = ai.shell.ScroleWords;
    char number[21];
    line.assign("ST:  RQ:").append(number, ai_text::PutNumText(number, p.ReplyQuality)).append("  ").append(reply);
    line.append(", cell:").append(number, ai_text::PutNumText(number, an.STCellNumber));
  }
  if (Tracing(ai)) Trace(ai, "SentenceType...STOutputCodes:" + an.STOutputCodes);
  return reply;
}

}  // namespace analysis

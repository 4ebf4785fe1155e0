#include "brain/cell_check_index.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brain/record_scan.h"
#include "brain/text_length.h"
#include "brain/word_index.h"

namespace brain {

namespace {

constexpr std::size_t kLongestCheckedText = CellCheckIndex::kLongestText;
constexpr int kHeaderCell = 1;

// The seventeen text fields the field check measures: every text field of the record, in two runs
// of fields next to each other, nine from the input code on and eight from f5 on.
constexpr std::array<std::size_t, 17> kCheckedTexts{
    offset::Translation(5),  offset::Translation(6),  offset::Translation(7),  offset::Translation(8),
    offset::Translation(9),  offset::Translation(10), offset::Translation(11), offset::Translation(12),
    offset::InputCode,       offset::PreviousInputCode, offset::OutputCode,    offset::PreviousOutputCode,
    offset::WeightsFile,     offset::CellAction,      offset::Emotion,         offset::WeightsMiscVar03,
    offset::WeightsMiscVar04};
// A run of text fields next to each other; bit k of tagged is set when its field k is one of
// kTaggedTexts.
struct TextRun {
  std::size_t first;
  std::size_t count;
  unsigned tagged;
};
constexpr bool IsTaggedText(std::size_t at) {
  for (std::size_t tagged : kTaggedTexts)
    if (at == tagged) return true;
  return false;
}
constexpr TextRun Run(std::size_t first, std::size_t count) {
  unsigned tagged = 0;
  for (std::size_t k = 0; k < count; ++k)
    if (IsTaggedText(first + k * kTextSize)) tagged |= 1u << k;
  return {first, count, tagged};
}
constexpr std::array<TextRun, 2> kTextRuns{Run(offset::InputCode, 9), Run(offset::Translation(5), 8)};
static_assert(offset::WeightsMiscVar04 == offset::InputCode + 8 * kTextSize);
static_assert(offset::Translation(12) == offset::Translation(5) + 7 * kTextSize);
static_assert(std::popcount(kTextRuns[0].tagged) + std::popcount(kTextRuns[1].tagged) == int(kTaggedTexts.size()));
// The text fields CellCheckIndex::SetTexts looks at, in line from the input code on and untagged.
static_assert(offset::WeightsFile == offset::InputCode + 4 * kTextSize && offset::CellAction == offset::InputCode + 5 * kTextSize &&
              offset::WeightsMiscVar03 == offset::InputCode + 7 * kTextSize);
static_assert(!IsTaggedText(offset::CellAction) && !IsTaggedText(offset::Emotion) && !IsTaggedText(offset::WeightsMiscVar03));

// Calls visit(at, tagged) for every text field that bytes [from, end) of a record touch, in record
// order; tagged tells whether the field is one of kTaggedTexts.
template <typename Visit>
void ForTouchedTexts(std::size_t from, std::size_t end, Visit visit) {
  for (const TextRun& run : kTextRuns) {
    const std::size_t runEnd = run.first + run.count * kTextSize;
    if (end <= run.first || from >= runEnd) continue;
    const std::size_t last = (std::min(end, runEnd) - 1 - run.first) / kTextSize;
    for (std::size_t k = from > run.first ? (from - run.first) / kTextSize : 0; k <= last; ++k)
      visit(run.first + k * kTextSize, (run.tagged >> k & 1u) != 0);
  }
}

// A text field's text, its length found in line.
std::string_view FieldText(const unsigned char* record, std::size_t at) {
  const char* text = reinterpret_cast<const char*>(record + at);
  return {text, TextLength(text)};
}

bool HoldsCellTag(std::string_view text) {
  if (text.find('<') == std::string_view::npos) return false;
  for (std::string_view tag : kCellNumberTags)
    if (text.find(tag) != std::string_view::npos) return true;
  return false;
}

bool LongText(std::string_view text) { return text.size() > kLongestCheckedText; }

// Whether the text fields whose 255 bytes start at a and b read the same (as TextIn reads them):
// the bytes are compared up to the first zero, which most texts (the nine-digit codes) hold in
// their first 16 bytes.
bool SameText(const unsigned char* a, const unsigned char* b) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; k + 16 <= kTextSize; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    // A bit for each byte that differs or ends the text of a; the first of them decides.
    const unsigned stop = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
    const unsigned end = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero)));
    if (const unsigned first = stop | end) {
      const std::size_t at = k + std::size_t(std::countr_zero(first));
      return a[at] == b[at];   // both end there, or they differ
    }
  }
#endif
  for (; k < kTextSize; ++k) {
    if (a[k] != b[k]) return false;
    if (a[k] == 0) return true;
  }
  return true;
}

}  // namespace

void CellCheckIndex::Clear() {
  ready_ = false;
  count_ = 0;
  flags_.assign(1, 0);
  highestLink_.assign(1, 0);
  changedCodes_.clear();
  staleCodes_ = false;
}

// In line in both setters: most writes leave the mark as it was, and only a mark that comes or
// goes changes the list.
inline void CellCheckIndex::SetCodesChanged(int n, const unsigned char* record, std::uint16_t old, std::uint16_t& flags) {
  const bool changed = !SameText(record + offset::InputCode, record + offset::PreviousInputCode) ||
                       !SameText(record + offset::OutputCode, record + offset::PreviousOutputCode);
  flags = std::uint16_t(changed ? flags | kCodesChanged : flags & ~kCodesChanged);
  if (((flags ^ old) & kCodesChanged) != 0) ListCodesChanged(n, changed);
}

void CellCheckIndex::ListCodesChanged(int n, bool changed) {
  if (!changed) {
    staleCodes_ = true;   // taken out with the others before the list is next looked at
    return;
  }
  DropStaleCodes();
  // A store is scanned in order, and an input marks its cells mostly in order: a new mark goes last.
  if (changedCodes_.empty() || changedCodes_.back() < n) {
    changedCodes_.push_back(n);
    return;
  }
  const auto at = std::lower_bound(changedCodes_.begin(), changedCodes_.end(), n);
  if (at == changedCodes_.end() || *at != n) changedCodes_.insert(at, n);
}

void CellCheckIndex::DropStaleCodes() const {
  if (!staleCodes_) return;
  std::erase_if(changedCodes_, [this](int n) { return (flags_[std::size_t(n)] & kCodesChanged) == 0; });
  staleCodes_ = false;
}

const std::vector<int>& CellCheckIndex::CellsWithChangedCodes() const {
  DropStaleCodes();
  return changedCodes_;
}

void CellCheckIndex::SetTexts(int n, const unsigned char* record, std::size_t from, std::size_t end) {
  const std::uint16_t old = flags_[std::size_t(n)];
  bool longText = false;
  for (std::size_t at = offset::InputCode + (from - offset::InputCode) / kTextSize * kTextSize; at < end; at += kTextSize)
    longText = longText || LongText(FieldText(record, at));
  if (!longText && (old & kTextFault) != 0)
    for (std::size_t at : kCheckedTexts) longText = longText || LongText(FieldText(record, at));
  std::uint16_t flags = std::uint16_t(longText ? old | kTextFault : old & ~kTextFault);
  if (end <= offset::WeightsFile) SetCodesChanged(n, record, old, flags);
  flags_[std::size_t(n)] = flags;
}

void CellCheckIndex::Set(int n, const unsigned char* record, std::size_t from, std::size_t end) {
  if (from >= end) return;   // nothing changed
  const bool fresh = n > count_;
  if (fresh) {
    flags_.resize(std::size_t(n) + 1, kForeignStamp);   // a gap reads as zeros
    highestLink_.resize(std::size_t(n) + 1, 0);
    count_ = n;
  }
  // Only what lies in the changed bytes is looked at again; a new cell is looked at whole.
  const auto touched = [&](std::size_t at, std::size_t size) { return fresh || (from < at + size && at < end); };
  const std::uint16_t old = fresh ? 0 : flags_[std::size_t(n)];
  std::uint16_t flags = old;
  const auto put = [&flags](std::uint16_t bits, bool on) { flags = std::uint16_t(on ? flags | bits : flags & ~bits); };

  if (touched(offset::NodeCell(1), offset::OwnNumberStamp)) {
    bool self = false, negative = false, fault = false;
    std::int32_t highest = 0;
    for (int k = 1; k <= kNodes; ++k) {
      const std::int32_t link = RecordInt(record, offset::NodeCell(k));
      highest = k == 1 ? link : std::max(highest, link);
      self = self || link == n;
      negative = negative || link < 0;
      if (!(n == kHeaderCell && k == 1) && RecordInt(record, offset::NodeToNode(k)) > 9) fault = true;
    }
    put(kSelfLink, self);
    put(kNegativeLink, negative);
    put(kNodeFault, fault);
    highestLink_[std::size_t(n)] = highest;
  }
  if (touched(offset::OwnNumberStamp, 4)) {
    const std::int32_t stamp = RecordInt(record, offset::OwnNumberStamp);
    put(kStampFault, stamp < 0);
    put(kForeignStamp, stamp != n);
  }
  if (touched(offset::Translation(1), 16)) {
    bool negative = false;
    for (int k = 1; k <= 4; ++k) negative = negative || RecordInt(record, offset::Translation(k)) < 0;
    put(kNumberFault, negative);
  }
  // The text fields touched, found by their places. A flag that several texts may raise: while it
  // is down, only the changed texts can raise it; once up, all of them are looked at again.
  bool anyText = false, longText = false, anyTagged = false, tagged = false;
  ForTouchedTexts(fresh ? 0 : from, fresh ? kCellSize : end, [&](std::size_t at, bool isTagged) {
    const std::string_view text = FieldText(record, at);
    anyText = true;
    longText = longText || LongText(text);
    if (isTagged) {
      anyTagged = true;
      tagged = tagged || HoldsCellTag(text);
    }
  });
  if (anyText) {
    if (!longText && (old & kTextFault) != 0)
      for (std::size_t at : kCheckedTexts) longText = longText || LongText(FieldText(record, at));
    put(kTextFault, longText);
  }
  if (anyTagged) {
    if (!tagged && (old & kCellTag) != 0)
      for (std::size_t at : kTaggedTexts) tagged = tagged || HoldsCellTag(FieldText(record, at));
    put(kCellTag, tagged);
  }
  if (touched(offset::WeightsMiscVar04, kTextSize))
    put(kUserWindowTag, FieldText(record, offset::WeightsMiscVar04).find("uw") != std::string_view::npos);
  if (touched(offset::WeightsFile, kTextSize)) {
    const std::string_view name = FieldText(record, offset::WeightsFile);
    put(kOwnTrainingFile, WordIndex::IsOwnTrainingFileName(WordIndex::TrainingFileBaseName(name), n));
    put(kFullOwnName, !folder_.empty() && name.starts_with(folder_) &&
                          WordIndex::IsOwnTrainingFileName(name.substr(folder_.size()), n));
  }
  if (touched(offset::InputCode, 4 * kTextSize)) SetCodesChanged(n, record, old, flags);
  flags_[std::size_t(n)] = flags;
}

void CellCheckIndex::BeginBuild(std::int64_t records) {
  Clear();
  flags_.reserve(std::size_t(records) + 1);
  highestLink_.reserve(std::size_t(records) + 1);
}

void CellCheckIndex::AddRecord(int cell, const unsigned char* record) { Set(cell, record, 0, kCellSize); }

bool CellCheckIndex::EndBuild(bool scanned) {
  if (!scanned) Clear();
  ready_ = scanned;
  return scanned;
}

void CellCheckIndex::Update(int n, const unsigned char* record, std::size_t from, std::size_t end) {
  if (!ready_ || n < 1) return;
  end = std::min(end, kCellSize);
  // Most writes change the four codes alone (an input's codes, their marks as seen), and many of
  // the others the cell action, the emotion or the third tag field, of a cell the index holds: of
  // all the flags only the long-text fault and (for the codes) the changed codes can follow from
  // them, and they are set without the look at the rest of the record that Set makes ready for.
  if (n <= count_ && ((from >= offset::InputCode && end <= offset::WeightsFile) ||
                      (from >= offset::CellAction && end <= offset::WeightsMiscVar04))) {
    if (from < end) SetTexts(n, record, from, end);
    return;
  }
  Set(n, record, from, end);
}

}  // namespace brain

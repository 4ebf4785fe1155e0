#include "brain/cell_check_index.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "brain/record_scan.h"

namespace brain {

namespace {

constexpr std::size_t kLongestCheckedText = 250;
constexpr int kHeaderCell = 1;

// The seventeen text fields the field check measures.
constexpr std::array<std::size_t, 17> kCheckedTexts{
    offset::Translation(5),  offset::Translation(6),  offset::Translation(7),  offset::Translation(8),
    offset::Translation(9),  offset::Translation(10), offset::Translation(11), offset::Translation(12),
    offset::InputCode,       offset::PreviousInputCode, offset::OutputCode,    offset::PreviousOutputCode,
    offset::WeightsFile,     offset::CellAction,      offset::Emotion,         offset::WeightsMiscVar03,
    offset::WeightsMiscVar04};

}  // namespace

void CellCheckIndex::Clear() {
  ready_ = false;
  count_ = 0;
  flags_.assign(1, 0);
  highestLink_.assign(1, 0);
  changedCodes_.clear();
}

void CellCheckIndex::Set(int n, const unsigned char* record) {
  if (n > count_) {
    flags_.resize(std::size_t(n) + 1, kForeignStamp);   // a gap reads as zeros
    highestLink_.resize(std::size_t(n) + 1, 0);
    count_ = n;
  }
  std::uint8_t flags = 0;
  std::int32_t highest = 0;
  for (int k = 1; k <= kNodes; ++k) {
    const std::int32_t link = RecordInt(record, offset::NodeCell(k));
    highest = k == 1 ? link : std::max(highest, link);
    if (link == n) flags |= kSelfLink;
    if (link < 0) flags |= kNegativeLink;
    if (!(n == kHeaderCell && k == 1) && RecordInt(record, offset::NodeToNode(k)) > 9) flags |= kFieldFault;
  }
  const std::int32_t stamp = RecordInt(record, offset::OwnNumberStamp);
  if (stamp < 0) flags |= kFieldFault;
  if (stamp != n) flags |= kForeignStamp;
  for (int k = 1; k <= 4; ++k)
    if (RecordInt(record, offset::Translation(k)) < 0) flags |= kFieldFault;
  for (std::size_t at : kCheckedTexts)
    if (RecordText(record, at).size() > kLongestCheckedText) flags |= kFieldFault;
  for (std::size_t at : kTaggedTexts) {
    const std::string_view text = RecordText(record, at);
    if (text.find('<') == std::string_view::npos) continue;
    for (std::string_view tag : kCellNumberTags)
      if (text.find(tag) != std::string_view::npos) flags |= kCellTag;
  }
  if (RecordText(record, offset::WeightsMiscVar04).find("uw") != std::string_view::npos) flags |= kUserWindowTag;
  if (TextIn(record + offset::InputCode) != TextIn(record + offset::PreviousInputCode) ||
      TextIn(record + offset::OutputCode) != TextIn(record + offset::PreviousOutputCode))
    flags |= kCodesChanged;
  if (flags & kCodesChanged)
    changedCodes_.insert(n);
  else if (n <= count_ && (flags_[std::size_t(n)] & kCodesChanged))
    changedCodes_.erase(n);
  flags_[std::size_t(n)] = flags;
  highestLink_[std::size_t(n)] = highest;
}

void CellCheckIndex::BeginBuild(std::int64_t records) {
  Clear();
  flags_.reserve(std::size_t(records) + 1);
  highestLink_.reserve(std::size_t(records) + 1);
}

void CellCheckIndex::AddRecord(int cell, const unsigned char* record) { Set(cell, record); }

bool CellCheckIndex::EndBuild(bool scanned) {
  if (!scanned) Clear();
  ready_ = scanned;
  return scanned;
}

void CellCheckIndex::Update(int n, const unsigned char* record) {
  if (!ready_ || n < 1) return;
  Set(n, record);
}

}  // namespace brain

// The cell record of the Brain Database: 5108 bytes, little-endian, read and written field by field.
//
// Layout (byte offsets):
//      0  nine node links, each int32 cell + int32 to-node (8 bytes per node)
//     72  int32 OwnNumberStamp
//     76  text InputCode            331 text PreviousInputCode
//    586  text OutputCode           841 text PreviousOutputCode
//   1096  text WeightsFile         1351 text CellAction
//   1606  text Emotion             1861 text WeightsMiscVar03
//   2116  text WeightsMiscVar04 (tag program)
//   2371  one reserved byte, kept as read
//   2372  int32 Translation1..Translation4 (f1..f4)
//   2388  text Translation5..Translation12 (f5..f12), 255 bytes each
//   4428  170 float32 CellWeights
// A text is 255 bytes: at most 254 characters and a closing zero; the bytes after the zero are
// kept as they were (a field remembers them, as the one record buffer always did).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brain {

inline constexpr std::size_t kCellSize = 5108;
inline constexpr std::size_t kTextSize = 255;
inline constexpr int kNodes = 9;
inline constexpr int kWeights = 170;

// Field offsets, the format's one source of truth.
namespace offset {
inline constexpr std::size_t NodeCell(int k) { return 8 * std::size_t(k - 1); }     // k = 1..9
inline constexpr std::size_t NodeToNode(int k) { return 4 + 8 * std::size_t(k - 1); }
inline constexpr std::size_t OwnNumberStamp = 72;
inline constexpr std::size_t InputCode = 76;
inline constexpr std::size_t PreviousInputCode = 331;
inline constexpr std::size_t OutputCode = 586;
inline constexpr std::size_t PreviousOutputCode = 841;
inline constexpr std::size_t WeightsFile = 1096;
inline constexpr std::size_t CellAction = 1351;
inline constexpr std::size_t Emotion = 1606;
inline constexpr std::size_t WeightsMiscVar03 = 1861;
inline constexpr std::size_t WeightsMiscVar04 = 2116;
inline constexpr std::size_t Reserved = 2371;
inline constexpr std::size_t Translation(int k) {   // f1..f4 int32, f5..f12 text
  return k <= 4 ? 2372 + 4 * std::size_t(k - 1) : 2388 + kTextSize * std::size_t(k - 5);
}
inline constexpr std::size_t CellWeights = 4428;
}  // namespace offset
static_assert(offset::Translation(12) + kTextSize == offset::CellWeights);
static_assert(offset::CellWeights + 4 * kWeights == kCellSize);

// A 255-byte text field. Setting it writes at most 254 characters and a closing zero and leaves
// the bytes after the zero as they were.
class TextField {
 public:
  TextField() { bytes_.fill(0); }
  TextField(std::string_view text) : TextField() { Set(text); }   // NOLINT: fields read like texts

  void Set(std::string_view text);
  TextField& operator=(std::string_view text) {
    Set(text);
    return *this;
  }
  TextField& operator=(const std::string& text) { return *this = std::string_view(text); }
  TextField& operator=(const char* text) { return *this = std::string_view(text); }

  std::string_view view() const;   // up to the closing zero (or all 255 bytes when there is none)
  std::string str() const { return std::string(view()); }
  operator std::string() const { return str(); }   // NOLINT
  bool empty() const { return bytes_[0] == 0; }
  std::size_t size() const { return view().size(); }

  const std::array<char, kTextSize>& bytes() const { return bytes_; }
  std::array<char, kTextSize>& bytes() { return bytes_; }

  friend bool operator==(const TextField& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, kTextSize> bytes_;
};

struct BrainCell {
  std::array<std::int32_t, kNodes> NodeToCell{};   // index 0 is Node01ToCell
  std::array<std::int32_t, kNodes> NodeToNode{};   // index 0 is Node01ToNode
  std::int32_t OwnNumberStamp = 0;
  TextField InputCode, PreviousInputCode, OutputCode, PreviousOutputCode;
  TextField WeightsFile, CellAction, Emotion, WeightsMiscVar03, WeightsMiscVar04;
  std::uint8_t Reserved = 0;
  std::int32_t Translation1 = 0, Translation2 = 0, Translation3 = 0, Translation4 = 0;
  TextField Translation5, Translation6, Translation7, Translation8;
  TextField Translation9, Translation10, Translation11, Translation12;
  std::array<float, kWeights> CellWeights{};

  // f1..f4 as int32, f5..f12 as text, by number.
  std::int32_t& IntField(int k);
  TextField& TextFieldF(int k);
};

using CellBytes = std::array<unsigned char, kCellSize>;

void EncodeCell(const BrainCell& cell, CellBytes& out);
// Bytes [from, end) of the cell's record (end at most kCellSize) into out, as EncodeCell gives them.
void EncodeCellPart(const BrainCell& cell, std::size_t from, std::size_t end, unsigned char* out);
void DecodeCell(const CellBytes& in, BrainCell& cell);
void DecodeCell(const unsigned char* record, BrainCell& cell);   // a record of kCellSize bytes
// The text of a field whose 255 bytes start at `field`, as TextField::view reads it.
std::string_view TextIn(const unsigned char* field);
// The int32 whose 4 bytes start at `field` (the record is little-endian), as DecodeCell reads it.
std::int32_t IntIn(const unsigned char* field);

}  // namespace brain

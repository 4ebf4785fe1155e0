/*
 * Converts a cell between its form in memory and its 5108-byte record, and reads single texts and
 * numbers straight out of record bytes. The node links are converted one by one, because the
 * record interleaves cell and to-node while memory holds two arrays. Everything from
 * OwnNumberStamp on moves as one block on a little-endian machine, and otherwise through the
 * offset lists made by Ints and Texts. The static_asserts on field places are what make the block
 * copy valid, so a change of layout must satisfy them.
 */
#include "brain/brain_cell.h"
#include "brain/text_length.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

namespace brain {

// Weights cross as raw 32-bit patterns with no conversion, so float must have exactly this format.
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559, "cell weights are IEEE float32");

// The text must not overlap this field, since memcpy does not allow that. Setting "ab" over
// "hello" leaves a, b, 0, l, o.
void TextField::Set(std::string_view text) {
  // One byte stays free for the zero: a text of 300 characters is cut to 254 and the zero lands in
  // the last byte, index 254.
  const std::size_t n = std::min(text.size(), kTextSize - 1);
  if (n > 0) std::memcpy(bytes_.data(), text.data(), n);   // an empty view may have no data
  bytes_[n] = 0;
}

namespace {

// The view borrows the bytes, so it lasts only as long as they do and changes when they are
// overwritten.
std::string_view TextOf(const char* bytes) { return {bytes, TextLength(bytes)}; }

}  // namespace

std::string_view TextField::view() const { return TextOf(bytes_.data()); }

std::string_view TextIn(const unsigned char* field) { return TextOf(reinterpret_cast<const char*>(field)); }

// Gives a reference, so assigning to the result changes the cell. Any k outside 1..3 lands on
// Translation4; callers keep k in 1..4.
std::int32_t& BrainCell::IntField(int k) {
  switch (k) {
    case 1: return Translation1;
    case 2: return Translation2;
    case 3: return Translation3;
    default: return Translation4;
  }
}

// Takes the f-number itself, 5..12, not an index from zero; any other k gives Translation12.
TextField& BrainCell::TextFieldF(int k) {
  switch (k) {
    case 5: return Translation5;
    case 6: return Translation6;
    case 7: return Translation7;
    case 8: return Translation8;
    case 9: return Translation9;
    case 10: return Translation10;
    case 11: return Translation11;
    default: return Translation12;
  }
}

namespace {

// The record is little-endian; on a little-endian machine a number is copied as it stands.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Reverses the four bytes: 0x11223344 becomes 0x44332211. On a little-endian machine its calls are
// discarded, hence maybe_unused.
[[maybe_unused]] std::uint32_t SwapBytes(std::uint32_t u) {
  return (u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24);
}

// Goes through memcpy because a byte buffer promises no int32 alignment. The value -2 is stored as
// FE FF FF FF.
void PutI32(CellBytes& b, std::size_t at, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  if constexpr (!kLittleEndian) u = SwapBytes(u);
  std::memcpy(b.data() + at, &u, 4);
}

std::int32_t GetI32(const unsigned char* b, std::size_t at) {
  std::uint32_t u;
  std::memcpy(&u, b + at, 4);
  if constexpr (!kLittleEndian) u = SwapBytes(u);
  return static_cast<std::int32_t>(u);
}

[[maybe_unused]] void PutText(CellBytes& b, std::size_t at, const TextField& t) {
  std::memcpy(b.data() + at, t.bytes().data(), kTextSize);
}

[[maybe_unused]] void GetText(const unsigned char* b, std::size_t at, TextField& t) {
  std::memcpy(t.bytes().data(), b + at, kTextSize);
}

// The texts in record order, so encode and decode walk one list.
template <typename Cell>
auto Texts(Cell& c) {
  return std::array{
      std::pair{offset::InputCode, &c.InputCode},
      std::pair{offset::PreviousInputCode, &c.PreviousInputCode},
      std::pair{offset::OutputCode, &c.OutputCode},
      std::pair{offset::PreviousOutputCode, &c.PreviousOutputCode},
      std::pair{offset::WeightsFile, &c.WeightsFile},
      std::pair{offset::CellAction, &c.CellAction},
      std::pair{offset::Emotion, &c.Emotion},
      std::pair{offset::WeightsMiscVar03, &c.WeightsMiscVar03},
      std::pair{offset::WeightsMiscVar04, &c.WeightsMiscVar04},
      std::pair{offset::Translation(5), &c.Translation5},
      std::pair{offset::Translation(6), &c.Translation6},
      std::pair{offset::Translation(7), &c.Translation7},
      std::pair{offset::Translation(8), &c.Translation8},
      std::pair{offset::Translation(9), &c.Translation9},
      std::pair{offset::Translation(10), &c.Translation10},
      std::pair{offset::Translation(11), &c.Translation11},
      std::pair{offset::Translation(12), &c.Translation12},
  };
}

// Kept apart from Texts because a std::array needs one element type. Cell is deduced const when
// encoding, giving pointers to const fields, and plain when decoding.
template <typename Cell>
auto Ints(Cell& c) {
  return std::array{
      std::pair{offset::OwnNumberStamp, &c.OwnNumberStamp},
      std::pair{offset::Translation(1), &c.Translation1},
      std::pair{offset::Translation(2), &c.Translation2},
      std::pair{offset::Translation(3), &c.Translation3},
      std::pair{offset::Translation(4), &c.Translation4},
  };
}

// From OwnNumberStamp on, a cell in memory is laid out as its record is (the node links before it
// are kept as two arrays, not as pairs): on a little-endian machine that part is copied whole.
constexpr std::size_t kFlatFrom = offset::OwnNumberStamp;

// Compares distances from OwnNumberStamp, not from the start of the cell: InputCode must lie 76 -
// 72 = 4 bytes after it.
#define AI_CELL_AT(field, at) static_assert(offsetof(BrainCell, field) - offsetof(BrainCell, OwnNumberStamp) == (at) - kFlatFrom)
AI_CELL_AT(InputCode, offset::InputCode);
AI_CELL_AT(PreviousInputCode, offset::PreviousInputCode);
AI_CELL_AT(OutputCode, offset::OutputCode);
AI_CELL_AT(PreviousOutputCode, offset::PreviousOutputCode);
AI_CELL_AT(WeightsFile, offset::WeightsFile);
AI_CELL_AT(CellAction, offset::CellAction);
AI_CELL_AT(Emotion, offset::Emotion);
AI_CELL_AT(WeightsMiscVar03, offset::WeightsMiscVar03);
AI_CELL_AT(WeightsMiscVar04, offset::WeightsMiscVar04);
AI_CELL_AT(Reserved, offset::Reserved);
// The reserved byte fills the place where padding would otherwise go: 4 + 9 * 255 + 1 = 2300, a
// multiple of 4, so this int32 follows directly.
AI_CELL_AT(Translation1, offset::Translation(1));
AI_CELL_AT(Translation2, offset::Translation(2));
AI_CELL_AT(Translation3, offset::Translation(3));
AI_CELL_AT(Translation4, offset::Translation(4));
AI_CELL_AT(Translation5, offset::Translation(5));
AI_CELL_AT(Translation6, offset::Translation(6));
AI_CELL_AT(Translation7, offset::Translation(7));
AI_CELL_AT(Translation8, offset::Translation(8));
AI_CELL_AT(Translation9, offset::Translation(9));
AI_CELL_AT(Translation10, offset::Translation(10));
AI_CELL_AT(Translation11, offset::Translation(11));
AI_CELL_AT(Translation12, offset::Translation(12));
AI_CELL_AT(CellWeights, offset::CellWeights);
#undef AI_CELL_AT
// Both sides must be 5036 bytes; padding at the end would make the block copies miss the real
// size.
static_assert(sizeof(BrainCell) - offsetof(BrainCell, OwnNumberStamp) == kCellSize - kFlatFrom,
              "nothing follows the weights");
// Alignment 1 lets texts sit at odd offsets such as 331 without gaps.
static_assert(sizeof(TextField) == kTextSize && alignof(TextField) == 1);
// Standard layout is needed for offsetof, trivial copying for memcpy into the cell.
static_assert(std::is_standard_layout_v<BrainCell> && std::is_trivially_copyable_v<BrainCell>);

unsigned char* FlatPart(BrainCell& cell) { return reinterpret_cast<unsigned char*>(&cell.OwnNumberStamp); }
const unsigned char* FlatPart(const BrainCell& cell) {
  return reinterpret_cast<const unsigned char*>(&cell.OwnNumberStamp);
}

}  // namespace

// Sets every byte of out, so the caller may pass an uninitialised buffer.
void EncodeCell(const BrainCell& cell, CellBytes& out) {
  for (int k = 1; k <= kNodes; ++k) {
    // Memory counts nodes from 0, the offsets from 1: node 9 goes to bytes 64 and 68, ending where
    // OwnNumberStamp begins.
    PutI32(out, offset::NodeCell(k), cell.NodeToCell[k - 1]);
    PutI32(out, offset::NodeToNode(k), cell.NodeToNode[k - 1]);
  }
  if constexpr (kLittleEndian) {
    std::memcpy(out.data() + kFlatFrom, FlatPart(cell), kCellSize - kFlatFrom);
  } else {
    for (const auto& [at, field] : Ints(cell)) PutI32(out, at, *field);
    for (const auto& [at, field] : Texts(cell)) PutText(out, at, *field);
    out[offset::Reserved] = cell.Reserved;
    for (int i = 0; i < kWeights; ++i)
      PutI32(out, offset::CellWeights + 4 * i, std::bit_cast<std::int32_t>(cell.CellWeights[i]));
  }
}

void EncodeCellPart(const BrainCell& cell, std::size_t from, std::size_t end, unsigned char* out) {
  if (from >= end) return;
  // Bytes 2372 to 2376, for example, are copied from 2300 bytes into the flat part.
  if (kLittleEndian && from >= kFlatFrom) {   // the part lies where the cell keeps it
    std::memcpy(out, FlatPart(cell) + (from - kFlatFrom), end - from);
    return;
  }
  // A part that touches the node links, such as 60 to 80, has no single run of bytes in memory, so
  // the whole record is built and cut.
  CellBytes whole;
  EncodeCell(cell, whole);
  std::memcpy(out, whole.data() + from, end - from);
}

void DecodeCell(const CellBytes& in, BrainCell& cell) { DecodeCell(in.data(), cell); }

// Overwrites every field, so a cell can be reused without clearing. The input must hold a full
// record, as no length is checked.
void DecodeCell(const unsigned char* in, BrainCell& cell) {
  for (int k = 1; k <= kNodes; ++k) {
    cell.NodeToCell[k - 1] = GetI32(in, offset::NodeCell(k));
    cell.NodeToNode[k - 1] = GetI32(in, offset::NodeToNode(k));
  }
  if constexpr (kLittleEndian) {
    std::memcpy(FlatPart(cell), in + kFlatFrom, kCellSize - kFlatFrom);
  } else {
    // The pairs hold pointers, so the cell is written through them even though the pair is const.
    for (const auto& [at, field] : Ints(cell)) *field = GetI32(in, at);
    for (const auto& [at, field] : Texts(cell)) GetText(in, at, *field);
    cell.Reserved = in[offset::Reserved];
    for (int i = 0; i < kWeights; ++i)
      cell.CellWeights[i] = std::bit_cast<float>(GetI32(in, offset::CellWeights + 4 * i));
  }
}

// The pointer already stands at the number, so the offset is 0; no alignment is required.
std::int32_t IntIn(const unsigned char* field) { return GetI32(field, 0); }

}  // namespace brain

/*
 * Checks how a cell becomes a fixed-size byte record and comes back. The tests fill a BrainCell,
 * run it through EncodeCell and look at raw bytes, or lay out raw bytes and run DecodeCell over
 * them, so a mistake made alike in both directions still shows. Two small readers pull integers
 * and texts straight out of the bytes. The rest covers the edges of the text fields and the
 * encoding of a part of a record, which must agree with the whole one.
 */
#include "brain/brain_cell.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "brain/record_scan.h"

using namespace brain;

namespace {

// Puts the lowest byte first whatever the byte order of the machine running the test: FE FF FF FF
// gives 0xFFFFFFFE, which is -2. Collecting in an unsigned value keeps the shift by 24 clear of a
// sign bit.
std::int32_t I32At(const CellBytes& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(b[at + i]) << (8 * i);
  return std::int32_t(u);
}

// Stops at the first zero, not at the end of the field, so it suits only fields that have a
// closing zero; a full one would run on into its neighbour.
std::string TextAt(const CellBytes& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at));
}

}  // namespace

TEST(BrainCell, EveryFieldLandsAtItsOffset) {
  BrainCell c;
  // Node k takes eight bytes from 8 * (k - 1), cell number first: node 9 puts 1009 at 64 and -9 at
  // 68. The differing values reveal swapped or shifted links.
  for (int k = 1; k <= 9; ++k) {
    c.NodeToCell[k - 1] = 1000 + k;
    c.NodeToNode[k - 1] = -k;
  }
  c.OwnNumberStamp = 0x01020304;
  c.InputCode = "000000101";
  c.PreviousInputCode = "pic";
  c.OutputCode = "111111111";
  c.PreviousOutputCode = "poc";
  c.WeightsFile = "2001.nnt";
  c.CellAction = "act";
  c.Emotion = "<f:1>";
  c.WeightsMiscVar03 = "m3";
  c.WeightsMiscVar04 = "<tag>";
  c.Reserved = 0xAB;
  c.Translation1 = 11;
  c.Translation2 = -22;
  c.Translation3 = 33;
  c.Translation4 = 44;
  for (int k = 5; k <= 12; ++k) c.TextFieldF(k) = "f" + std::to_string(k);
  for (int i = 0; i < kWeights; ++i) c.CellWeights[i] = float(i) + 0.5f;

  CellBytes b{};
  EncodeCell(c, b);

  struct IntCase { std::size_t at; std::int32_t value; };
  const IntCase ints[] = {
      {0, 1001}, {4, -1}, {8, 1002}, {12, -2}, {64, 1009}, {68, -9}, {72, 0x01020304},
      {2372, 11}, {2376, -22}, {2380, 33}, {2384, 44},
  };
  for (const auto& [at, value] : ints) EXPECT_EQ(I32At(b, at), value) << "offset " << at;

  struct TextCase { std::size_t at; const char* text; };
  // Texts follow each other every 255 bytes (76 + 255 = 331) until 2116 + 255 = 2371, where the
  // reserved byte and four integers come between; f5 then starts at 2384 + 4 = 2388.
  const TextCase texts[] = {
      {76, "000000101"}, {331, "pic"}, {586, "111111111"}, {841, "poc"}, {1096, "2001.nnt"},
      {1351, "act"}, {1606, "<f:1>"}, {1861, "m3"}, {2116, "<tag>"},
      {2388, "f5"}, {2643, "f6"}, {2898, "f7"}, {3153, "f8"}, {3408, "f9"}, {3663, "f10"},
      {3918, "f11"}, {4173, "f12"},
  };
  for (const auto& [at, text] : texts) EXPECT_EQ(TextAt(b, at), text) << "offset " << at;

  EXPECT_EQ(b[2371], 0xAB);
  EXPECT_EQ(std::bit_cast<float>(I32At(b, 4428)), 0.5f);
  EXPECT_EQ(std::bit_cast<float>(I32At(b, 4428 + 4 * 169)), 169.5f);
  EXPECT_EQ(4428 + 4 * 170, int(kCellSize));

  // Comparing the bytes of a second encoding covers the whole record, including fields not looked
  // at above.
  BrainCell back;
  DecodeCell(b, back);
  CellBytes again{};
  EncodeCell(back, again);
  EXPECT_EQ(again, b);
}

TEST(BrainCell, IntegersAreLittleEndianTwosComplement) {
  BrainCell c;
  c.Translation4 = -2;
  CellBytes b{};
  EncodeCell(c, b);
  EXPECT_EQ(b[2384], 0xFE);
  EXPECT_EQ(b[2385], 0xFF);
  EXPECT_EQ(b[2386], 0xFF);
  EXPECT_EQ(b[2387], 0xFF);
}

TEST(BrainCell, TextIsCutTo254CharactersAndZeroTerminated) {
  BrainCell c;
  c.Translation6 = std::string(300, 'x');
  EXPECT_EQ(c.Translation6.size(), 254u);
  CellBytes b{};
  EncodeCell(c, b);
  // The 254 characters fill bytes 0 to 253 of the field, byte 254 is the closing zero, and 2643 +
  // 255 = 2898 is already f7.
  EXPECT_EQ(b[2643 + 253], 'x');
  EXPECT_EQ(b[2643 + 254], 0);
  EXPECT_EQ(b[2898], 0) << "f7 after it is untouched";
}

TEST(BrainCell, BytesAfterTheClosingZeroAreKeptAsWritten) {
  CellBytes b{};
  const char stored[] = "long word\0tail";
  std::memcpy(b.data() + 2643, stored, sizeof stored);
  BrainCell c;
  DecodeCell(b, c);
  EXPECT_EQ(c.Translation6.str(), "long word");

  c.Translation6 = "dog";
  CellBytes out{};
  EncodeCell(c, out);
  const std::string field(reinterpret_cast<const char*>(out.data() + 2643), sizeof stored);
  // "dog" and its zero replace only the first four bytes, "long"; the blank, "word" and the tail
  // behind them survive.
  EXPECT_EQ(field, std::string("dog\0 word\0tail\0", sizeof stored));
}

TEST(BrainCell, FieldWithoutClosingZeroReadsAll255Bytes) {
  CellBytes b{};
  std::memset(b.data() + 76, '1', 255);
  BrainCell c;
  DecodeCell(b, c);
  EXPECT_EQ(c.InputCode.size(), 255u);
}

// A text ends at its field's first zero wherever that lies (the field is searched in blocks), or
// takes all 255 bytes; bytes after the zero, zeros among them, are not part of it.
TEST(BrainCell, ATextEndsAtItsFirstZero) {
  // The last round, end == kTextSize, is the field with no zero at all. The second zero three
  // bytes on catches a block search that reports a later zero than the first.
  for (std::size_t end = 0; end <= kTextSize; ++end) {
    CellBytes b{};
    unsigned char* field = b.data() + offset::Translation(12);
    std::memset(field, 'w', kTextSize);
    if (end < kTextSize) field[end] = 0;
    if (end + 3 < kTextSize) field[end + 3] = 0;
    BrainCell c;
    DecodeCell(b, c);
    EXPECT_EQ(c.Translation12.size(), end);
    EXPECT_EQ(TextIn(field).size(), end);
    EXPECT_EQ(RecordText(b.data(), offset::Translation(12)).size(), end);
  }
}

// A part of a record is the same bytes EncodeCell gives there, for parts in and before the block
// the cell keeps as the record is laid out.
TEST(BrainCell, APartOfARecordIsThatPartOfTheWholeRecord) {
  BrainCell c;
  for (int k = 1; k <= 9; ++k) c.NodeToCell[k - 1] = 2000 + k;
  c.InputCode = "010101010";
  c.Translation6 = "zebra";
  c.Translation4 = 32;
  c.CellWeights[169] = 1.5f;
  CellBytes whole;
  EncodeCell(c, whole);
  struct Part { std::size_t from, end; };
  // The ranges include one that starts inside a node's pair and ends four bytes into InputCode (4
  // to 80), and an empty one (100 to 100). A part is written from the start of its own buffer, not
  // at its offset in the record.
  for (const Part& p : {Part{0, 72}, Part{4, 80}, Part{72, 76}, Part{offset::InputCode, offset::InputCode + kTextSize},
                        Part{offset::Translation(4), offset::Translation(6) + kTextSize}, Part{5000, kCellSize},
                        Part{0, kCellSize}, Part{100, 100}}) {
    CellBytes part{};
    EncodeCellPart(c, p.from, p.end, part.data());
    EXPECT_EQ(std::memcmp(part.data(), whole.data() + p.from, p.end - p.from), 0) << p.from << ".." << p.end;
  }
}

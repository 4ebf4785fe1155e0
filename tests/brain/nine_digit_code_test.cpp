#include "brain/nine_digit_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <string_view>

#include "brain/brain_cell.h"

using namespace brain;

TEST(NineDigitCode, ConvertsBothWays) {
  struct Case { int value; const char* code; };
  for (const auto& [value, code] : {Case{0, "000000000"}, Case{1, "000000001"}, Case{5, "000000101"},
                                    Case{256, "100000000"}, Case{372, "101110100"}, Case{511, "111111111"}}) {
    EXPECT_EQ(ConvertToBinary09(value), code) << value;
    EXPECT_EQ(Convert9bitBase2ToB10(code), value) << code;
  }
}

// Every value's digits are its base-2 numeral, read back to the value.
TEST(NineDigitCode, EveryValueIsItsNumeral) {
  for (int value = 0; value <= kMaxNineDigitValue; ++value) {
    const std::array<char, 9> digits = NineDigits(value);
    EXPECT_EQ(std::string(digits.begin(), digits.end()), std::bitset<9>(unsigned(value)).to_string()) << value;
    EXPECT_EQ(Convert9bitBase2ToB10(ConvertToBinary09(value)), value);
  }
}

TEST(NineDigitCode, OutOfRangeValuesAreClamped) {
  EXPECT_EQ(ConvertToBinary09(-4), "000000000");
  EXPECT_EQ(ConvertToBinary09(512), "111111111");
  EXPECT_EQ(ConvertToBinary(300), "11111111");
  EXPECT_EQ(ConvertToBinary(5), "00000101");
}

TEST(NineDigitCode, OddTextsReadAsNumerals) {
  EXPECT_EQ(Convert9bitBase2ToB10(""), 0);
  EXPECT_EQ(Convert9bitBase2ToB10("101"), 5);
  EXPECT_EQ(Convert9bitBase2ToB10("1111111111"), 511) << "only nine digits count";
  EXPECT_EQ(Convert9bitBase2ToB10("00000x101"), 5);
  EXPECT_EQ(ConvertBase2ToB10("11111111111"), 2047);
  EXPECT_EQ(ConvertBase2ToB10(std::string(40, '1')), 0x7fffffff);
}

TEST(NineDigitCode, NodeNumberings) {
  EXPECT_EQ(PropagationDigit("000000001", 1), '1');
  EXPECT_EQ(PropagationDigit("000000001", 9), '0');
  EXPECT_EQ(SelectionDigit("000000001", 9), '1');
  EXPECT_EQ(SelectionDigit("000000001", 1), '0');
  EXPECT_EQ(SelectionDigit("1", 1), '1');
  EXPECT_EQ(SelectionDigit("1", 5), '0') << "a missing character reads as 0";
  EXPECT_EQ(PropagationDigit("", 1), '0');
}

// SameCode must agree with comparing the fields' texts as TextIn reads them, whatever lies after
// the closing zero and whether or not there is one.
TEST(NineDigitCode, CodeFieldsCompareByTheirTexts) {
  using Field = std::array<unsigned char, kTextSize>;
  const auto field = [](std::string_view text, unsigned char tail) {
    Field f;
    f.fill(tail);
    std::copy(text.begin(), text.end(), f.begin());
    if (text.size() < kTextSize) f[text.size()] = 0;
    return f;
  };
  const std::string full(kTextSize, '1');                  // no closing zero: 255 characters
  const std::string almost(kTextSize - 1, '1');            // 254 characters and the zero
  struct Case {
    Field a, b;
    bool same;
  };
  const Case cases[] = {
      {field("", 0), field("", 7), true},                       // empty, different bytes after the zero
      {field("101010101", 0), field("101010101", 'x'), true},
      {field("101010101", 0), field("101010100", 0), false},    // the last digit differs
      {field("10101010", 0), field("101010101", 0), false},     // one text is the start of the other
      {field("", 0), field("0", 0), false},
      {field(full, 0), field(full, 0), true},
      {field(full, 0), field(almost, '1'), false},              // 255 characters against 254
      {field(full, 0), field(std::string(kTextSize - 1, '1') + "0", 0), false},   // differ in the last byte
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(TextIn(c.a.data()) == TextIn(c.b.data()), c.same) << "the case itself";
    EXPECT_EQ(SameCode(c.a.data(), c.b.data()), c.same);
    EXPECT_EQ(SameCode(c.b.data(), c.a.data()), c.same);
  }
}

#include "brain/nine_digit_code.h"

#include <gtest/gtest.h>

using namespace brain;

TEST(NineDigitCode, ConvertsBothWays) {
  struct Case { int value; const char* code; };
  for (const auto& [value, code] : {Case{0, "000000000"}, Case{1, "000000001"}, Case{5, "000000101"},
                                    Case{256, "100000000"}, Case{372, "101110100"}, Case{511, "111111111"}}) {
    EXPECT_EQ(ConvertToBinary09(value), code) << value;
    EXPECT_EQ(Convert9bitBase2ToB10(code), value) << code;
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

// Calculator keyword commands through the dispatcher.
#include <gtest/gtest.h>

#include "keyword_fixture.h"
#include "keywords/helper_library.h"

namespace {

// Feeds the calculator commands through the registers they share and reads the answers from the
// same registers. ToPrint is both an operand and the result, so it has to be set again before a
// new calculation. SwopVar holds the other operand of a sum, while the operation number comes from
// f1 of the keyword cell.
class CalculatorTest : public KeywordTest {
 protected:
  std::string Sum(const std::string& a, const std::string& b, int op) {
    ai().engine.SwopVar = a;
    ai().pipeline.ToPrint = b;
    Run("sum", {.f1 = op});
    return ai().pipeline.ToPrint;
  }
};

struct SumCase {
  std::string a, b;
  int op;
  std::string reply;
};

TEST_F(CalculatorTest, SumByOperation) {
  // Results carry a leading blank, before a minus sign too. Division is whole, so 7 by 3 gives 2,
  // and division by zero gives 0, as do the operation numbers 0, 5 and 13. Text that is no plain
  // number counts as 0: "+7" and "3" give 3. 2.6 and 1.4 give 4, not the 3 that cutting off the
  // fractions first would give.
  const SumCase cases[] = {
      {"7", "3", 1, " 10"}, {"7", "3", 2, " 4"},  {"7", "3", 3, " 21"}, {"7", "3", 4, " 2"},
      {"7", "3", 7, " 1"},  {"7", "3", 8, " 0"},  {"7", "3", 9, " 3"},  {"7", "3", 10, " 7"},
      {"7", "0", 4, " 0"},  {"7", "3", 5, " 0"},  {"7", "3", 0, " 0"},  {"7", "3", 13, " 0"},
      {"3", "7", 2, " -4"}, {"2.6", "1.4", 1, " 4"}, {"x", "y", 1, " 0"}, {"-8", "2", 4, " 0"},
      {"000000101", "", 12, " 5"}, {"+7", "+3", 1, " 0"}, {"+7", "3", 1, " 3"},
  };
  for (const SumCase& c : cases) {
    EXPECT_EQ(Sum(c.a, c.b, c.op), c.reply) << c.a << " op " << c.op << " " << c.b;
    EXPECT_EQ(ai().engine.SwopVar, "") << "op " << c.op;
    EXPECT_EQ(ai().keywords.CreateAReply, "sum") << "sum returns at once";
  }
}

TEST_F(CalculatorTest, SumToNineDigitsKeepsSwopVarAndHoldsLargeValuesTo511) {
  // Operation 11 writes the number in nine binary digits, 5 as 000000101; operation 12 goes the
  // other way. Nine digits reach 511, so 600 is held at nine ones.
  EXPECT_EQ(Sum("5", "ignored", 11), "000000101");
  EXPECT_EQ(ai().engine.SwopVar, "5");
  EXPECT_EQ(Sum("600", "", 11), "111111111");
  EXPECT_EQ(LastStatus(), "K:   SUM:    600 is above 511, the code holds 511");
}

TEST_F(CalculatorTest, SumRefusesResultsBeyondThirtyTwoBits) {
  // The result is one above the 32-bit range. ToPrint is emptied, so the operand left in it can't
  // pass for an answer.
  EXPECT_EQ(Sum("2147483647", "1", 1), "");
  EXPECT_EQ(LastStatus(), "K:   SUM:   result too large for a whole number, no result");
  EXPECT_EQ(Sum("100000", "100000", 3), "");
  EXPECT_EQ(Sum("-2147483648", "1", 2), "");
  // Here the operand itself does not fit, which has its own message.
  EXPECT_EQ(Sum("99999999999", "1", 1), "");
  EXPECT_EQ(LastStatus(), "K:   SUM:   a number is too large for a whole number, no result");
  EXPECT_EQ(Sum("2147483646", "1", 1), " 2147483647") << "the largest whole number itself is fine";
}

TEST_F(CalculatorTest, RandShowsOneDigitFromOneToNine) {
  // With message boxes on, the digit can be read from the recorded box.
  ai().shell.UseMessageBoxes = 1;
  for (int i = 0; i < 30; ++i) {
    Run("rand");
    const auto& box = ui().MessageBoxes().back();
    EXPECT_EQ(box.title, "Rand");
    // The size is asserted first because the next lines index both characters.
    ASSERT_EQ(box.text.size(), 2u);
    EXPECT_EQ(box.text[0], ' ');
    EXPECT_TRUE(box.text[1] >= '1' && box.text[1] <= '9') << box.text;
  }
}

TEST_F(CalculatorTest, EncriptRoundTripsAndKeepsZeroBytes) {
  // "b" with the key "k" enciphers to a text whose first byte is zero? Find a plain text that does.
  std::string plain = "a";
  // RC4 combines each byte with a key byte by exclusive or, so exactly one of the 256 first bytes
  // enciphers to zero, whatever follows it.
  for (int c = 0; c < 256; ++c) {
    plain[0] = char(c);
    if (keywords::RC4(plain + "tail", "key")[0] == '\0') break;
  }
  plain += "tail";
  ASSERT_EQ(keywords::RC4(plain, "key")[0], '\0');
  ai().pipeline.ToPrint = plain;
  Run("encript", {.f7 = "key"});
  const std::string secret = ai().pipeline.ToPrint;
  EXPECT_EQ(secret.size(), plain.size()) << "a zero byte does not cut the result";
  EXPECT_EQ(secret[0], '\0');
  EXPECT_EQ(LastStatus(), "K:   ENC:   Encript OK");
  // The same key stream applied twice cancels out, so a second run deciphers.
  Run("encript", {.f7 = "key"});
  EXPECT_EQ(ai().pipeline.ToPrint, plain);
}

TEST_F(CalculatorTest, MinutesAddAddsToTheClockOrRefuses) {
  ai().pipeline.ToPrint = "";
  Run("minutesadd");
  EXPECT_EQ(ai().pipeline.ToPrint, "");
  EXPECT_EQ(LastStatus(), "K:          MinutesAdd ToPrint needs to be higher than 0");
  ai().pipeline.ToPrint = "90";   // the virtual clock stands at 10:00:00
  Run("minutesadd");
  EXPECT_EQ(ai().pipeline.ToPrint, "11:30:00");
  EXPECT_EQ(LastStatus(), "K:          MinutesAdd new time: 11:30:00");
}

TEST_F(CalculatorTest, ReverseAndBinaryToNumber) {
  ai().pipeline.ToPrint = "one two three";
  Run("reverse", {.f1 = 1});
  EXPECT_EQ(ai().pipeline.ToPrint, "three two one");
  // Without f1 the characters are turned round, here those of the text the first run left.
  Run("reverse");
  EXPECT_EQ(ai().pipeline.ToPrint, "eno owt eerht");
  // 8 + 4 + 1 = 13.
  Run("f7tobase10", {.f7 = "1101"});
  EXPECT_EQ(ai().shell.MiscInt, 13);
}

}  // namespace

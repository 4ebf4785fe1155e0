/*
 * Checks the text helpers: number texts, reading numbers, cutting to 254 characters, lower case,
 * trimming, searching, line files and paths. Where a helper has a variant that writes into an
 * existing string or room, the test runs both on the same inputs and expects equal results, so the
 * simple form serves as the rule for the other. Edge inputs are empty texts, lengths around 254,
 * the 64-bit limits and bytes above 127.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "core/text_compare.h"
#include "core/text_file.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "support/test_ai.h"

using namespace ai_text;

TEST(Text, NumberTextHasOneLeadingBlankUnlessNegative) {
  EXPECT_EQ(NumText(0), " 0");
  EXPECT_EQ(NumText(5), " 5");
  EXPECT_EQ(NumText(-12), "-12");
  // The smallest value has no positive counterpart in 64 bits, so its digits can't be had by
  // simply negating it.
  EXPECT_EQ(NumText(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(NumText(INT64_MAX), " 9223372036854775807");
}

TEST(Text, NumericValue) {
  struct Case { const char* text; double value; };
  // Blanks and tabs in front are skipped, a minus may follow, and reading stops at the first
  // character that doesn't fit, so "12 34" gives 12. Without digits the value is 0.
  for (const auto& [text, value] : {Case{"42", 42}, Case{"  \t-7", -7}, Case{" 3.25abc", 3.25}, Case{"abc", 0},
                                    Case{"", 0}, Case{"-", 0}, Case{"12 34", 12}, Case{".5", 0.5}, Case{"x5", 0},
                                    Case{"+5", 0}, Case{" +2.5", 0}, Case{"+", 0}, Case{"+-3", 0}, Case{"-+3", 0}}) {
    EXPECT_DOUBLE_EQ(Val(text), value) << '"' << text << '"';
  }
  EXPECT_EQ(ValInt("+5"), 0) << "a plus sign is no part of a number";
  EXPECT_EQ(ValInt("2.5"), 2) << "nearest, ties to even";
  EXPECT_EQ(ValInt("2.6"), 3);
  // A value too large for 32 bits is held at the largest one instead of wrapping round.
  EXPECT_EQ(ValInt("99999999999"), 2147483647);
}

TEST(Text, CutLowerTrimFind) {
  EXPECT_EQ(Cut254(std::string(300, 'a')).size(), 254u);
  EXPECT_EQ(Cut254("short"), "short");
  EXPECT_EQ(LowerCase("Hello \xC9\x8A\xD7"), "hello \xE9\x9A\xD7");
  EXPECT_EQ(Trim(" \t dog cat\t "), "dog cat");
  // Positions count from 1, and 0 means not found. A search from position 2 passes over the first
  // "dog" and finds the one at 5.
  EXPECT_EQ(InStr("the dog", "dog"), 5u);
  EXPECT_EQ(InStr("dog dog", "dog", 2), 5u);
  EXPECT_EQ(InStr("dog", ""), 0u) << "an empty text is never found";
  EXPECT_EQ(InStr("dog", "cat"), 0u);
}

// SetCut254 leaves a register as `reg = Cut254(text)` does, for every kind of text it is given,
// the register's own text among them.
TEST(Text, SetCut254LeavesWhatCut254Gives) {
  const std::string longText(300, 'a'), atLimit(254, 'b');
  for (const std::string& text : {std::string(), std::string("short"), atLimit, atLimit + "c", longText}) {
    SCOPED_TRACE(text.size());
    std::string fromView = "old", fromTemporary = "old", own = text;
    SetCut254(fromView, std::string_view(text));
    SetCut254(fromTemporary, std::string(text));
    // Source and target are the same string here, so the old text must not be cleared before it is
    // read.
    SetCut254(own, own);
    EXPECT_EQ(fromView, Cut254(text));
    EXPECT_EQ(fromTemporary, Cut254(text));
    EXPECT_EQ(own, Cut254(text));
  }
  for (const std::string& text : {std::string(), std::string("short"), atLimit, longText}) {
    SCOPED_TRACE(text.size());
    std::string joined = "old";
    // The cut applies to the joined whole: "RQ:-3  " takes 7 characters, so of 254 letters 247
    // remain and the "!" is lost.
    SetJoinedCut254(joined, {"RQ:", NumberText(-3), "  ", text, "!"});
    EXPECT_EQ(joined, Cut254("RQ:-3  " + text + "!"));
  }
  std::string tail = "0123456789";
  // The view points into the register's own characters, so they have to be moved down to the front
  // before the string is shortened.
  SetCut254(tail, std::string_view(tail).substr(4));
  EXPECT_EQ(tail, "456789") << "a part of the register itself";
  std::string literal;
  SetCut254(literal, "a literal");
  EXPECT_EQ(literal, "a literal");
}

// The writers into a caller's room give what the string-making helpers give.
TEST(Text, WritersIntoARoomGiveWhatTheHelpersGive) {
  for (const std::int64_t n : {std::int64_t(0), std::int64_t(7), std::int64_t(-12), INT64_MIN, INT64_MAX}) {
    std::string line = "AT:";
    AppendNumText(line, n);
    EXPECT_EQ(line, "AT:" + NumText(n));
    EXPECT_EQ(NumberText(n).view(), NumText(n));
  }
  std::string every;
  // All 256 byte values are included, the zero byte too, so the length must come from the text's
  // size and not from a terminator.
  for (int c = 0; c < 256; ++c) every += char(c);
  for (const std::string& text : {std::string(), std::string("Hello \xC9\x8A\xD7"), every}) {
    // The caller provides the room: lower case is one byte for one byte, so text.size() is enough,
    // and the returned pointer marks the end of what was written.
    std::string lower(text.size(), '?');
    EXPECT_EQ(PutLowerCase(lower.data(), text), lower.data() + text.size());
    EXPECT_EQ(lower, LowerCase(text));
  }
  for (const std::string_view text : {"", " ", " \t dog cat\t ", "dog", "\tdog", "dog ", " \n dog \n "}) {
    EXPECT_EQ(TrimmedView(text), Trim(text)) << '"' << text << '"';
    const std::string_view trimmed = TrimmedView(text);
    // The view must point into the given text instead of at a copy; an empty result may point
    // elsewhere.
    const bool inside = trimmed.data() >= text.data() && trimmed.data() + trimmed.size() <= text.data() + text.size();
    EXPECT_TRUE(trimmed.empty() || inside) << "the part lies in the text";
    std::string own(text);
    TrimWhereItLies(own);
    EXPECT_EQ(own, Trim(text));
  }
}

TEST(Text, SameLowerCaseAgreesWithComparingLowerCaseCopies) {
  // Every pair of single characters: the code page's own pairs, the characters without a pair
  // (multiplication and division signs, sharp s) and the ones that only lower.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const std::string x(1, char(a)), y(1, char(b));
      ASSERT_EQ(SameLowerCase(x, y), LowerCase(x) == LowerCase(y)) << a << " " << b;
    }
  struct Case { std::string_view a, b; bool same; };
  // Sharp s and \xFF lie 0x20 apart, as many letter pairs do, yet are no pair, so the test can't
  // rest on that distance.
  for (const auto& [a, b, same] : {Case{"", "", true}, Case{"Hello", "hELLO", true}, Case{"hello", "hello ", false},
                                   Case{"hello", "help!", false}, Case{"\xC9T\x8A", "\xE9t\x9A", true},
                                   Case{"\x9F", "\xFF", true}, Case{"\xDF", "\xFF", false}, Case{"a", "", false}}) {
    EXPECT_EQ(SameLowerCase(a, b), same) << '"' << a << "\" \"" << b << '"';
    EXPECT_EQ(SameLowerCase(b, a), same);
  }
}

TEST(TextFile, WritesCrLfAndReadsAnyLineEnd) {
  TempFolder dir;
  const auto path = dir.path() / "lines.txt";
  ASSERT_TRUE(WriteLines(path, {"one", "two"}));
  ASSERT_TRUE(AppendLine(path, "three"));
  std::ifstream in(path, std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(raw, "one\r\ntwo\r\nthree\r\n");

  // "\r\n" counts as one line end, so no empty line appears between "b" and "c", and "d" is a line
  // although nothing ends it.
  std::ofstream(dir.path() / "mixed.txt", std::ios::binary) << "a\nb\r\nc\rd";
  EXPECT_EQ(*ReadLines(dir.path() / "mixed.txt"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_FALSE(ReadLines(dir.path() / "missing.txt").has_value());
}

TEST(AiPaths, StartFolderPathsAndTrace) {
  TestAi t;
  // Backslashes become folder separators under the home folder; FieldPath takes an absolute path
  // as it stands.
  EXPECT_EQ(HomePath(t.ai(), "data\\BrainDatabase.dat"), t.home() / "data/BrainDatabase.dat");
  EXPECT_EQ(FieldPath(t.ai(), "/tmp/x.txt"), std::filesystem::path("/tmp/x.txt"));
  EXPECT_EQ(FieldPath(t.ai(), "text/a.txt"), t.home() / "text/a.txt");

  t.ai().shell.AiName = "Zed";
  // DebugMode is not set yet, so this leaves no trace and the count below stays at one.
  Trace(t.ai(), "quiet");
  t.ai().shell.DebugMode = 1;
  Trace(t.ai(), "SayPrint...hello");
  ASSERT_EQ(t.platform().recordedDebug().lines.size(), 1u);
  EXPECT_EQ(t.platform().recordedDebug().lines[0], "[Ai Zed] SayPrint...hello");
}

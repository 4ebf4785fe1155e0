#include "platform/cp1252.h"

#include <gtest/gtest.h>

using platform::Cp1252ToUtf8;
using platform::Utf8ToCp1252;

TEST(Cp1252, RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MapsTheCharactersBetween0x80And0x9f) {
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xe2\x82\xac");     // euro sign
  EXPECT_EQ(Cp1252ToUtf8("caf\xe9"), "caf\xc3\xa9");   // e acute
  EXPECT_EQ(Utf8ToCp1252("\xe2\x80\x9chi\xe2\x80\x9d"), "\x93hi\x94");   // curly quotes
}

TEST(Cp1252, UnmappableAndMalformedInputBecomesQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"\xe4\xb8\xad", "?"},        // a CJK character
      {"\xf0\x9f\x98\x80", "?"},    // an emoji (four bytes)
      {"a\xc3", "a?"},              // cut short at the end
      {"\xc3(", "?("},              // a lead byte without its continuation
      {"\x9f", "?"},                // a lone continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

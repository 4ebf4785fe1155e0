// Words put into an address: every byte but letters, digits and "-._~" becomes %XX, exactly as the
// transfer library escapes them, without loading it.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/url_download.h"

namespace {

TEST(UrlEscape, KnownWords) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"dogs-and_cats.~", "dogs-and_cats.~"},
      {"big dog", "big%20dog"},
      {"a+b&c=d/e?f#g", "a%2Bb%26c%3Dd%2Fe%3Ff%23g"},
      {"caf\xE9", "caf%E9"},
      {std::string("a\0b", 3), "a%00b"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::UrlEscape(c.in), c.out) << c.in;
}

TEST(UrlEscape, EveryByteAsTheTransferLibraryEscapesIt) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, char(b));
    char* expected = curl_easy_escape(nullptr, one.data(), 1);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(platform::UrlEscape(one), expected) << b;
    curl_free(expected);
  }
}

// The host a failed look-up names: between "://" and the path, without a user name.
TEST(UrlHost, TheHostOfAnAddress) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"http://dict.example.org/search.pl?w=", "dict.example.org"},
      {"https://user:pw@example.org:8080/x", "example.org:8080"},
      {"http://127.0.0.1:9/dict/", "127.0.0.1:9"},
      {"example.org?q=a/b", "example.org"},
      {"ftp://host#frag", "host"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::UrlHost(c.in), c.out) << c.in;
}

}  // namespace

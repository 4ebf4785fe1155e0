/*
 * Converts text between Windows-1252 and UTF-8, one character at a time. Both directions share a
 * table for bytes 0x80 to 0x9f; other bytes equal their code points. Towards UTF-8 every byte has
 * a result, while the way back writes "?" for malformed input and for characters the code page
 * lacks.
 */
#include "platform/cp1252.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// Unicode code points of bytes 0x80..0x9f; 0 where the code page has no character (the byte is
// then taken as the C1 control of the same number, as Windows does).
constexpr std::array<std::uint16_t, 32> kHigh = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
    0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
    0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
    0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178,
};

// Three bytes are enough for the table's values: 0x20ac becomes e2 82 ac.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xc0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3f));
  } else {
    out += char(0xe0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  }
}

char ToCp1252(std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xa0 && cp <= 0xff)) return char(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return char(0x80 + i);
    // Only the table's gaps map to themselves: 0x81 stays 0x81, but code point 0x80 gives "?",
    // because that byte means 0x20ac.
    if (kHigh[i] == 0 && cp == 0x80 + i) return char(cp);
  }
  return '?';
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xa0 && kHigh[b - 0x80] != 0)
      AppendUtf8(out, kHigh[b - 0x80]);
    else
      AppendUtf8(out, b);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b & 0xe0) == 0xc0 ? 1 : (b & 0xf0) == 0xe0 ? 2 : (b & 0xf8) == 0xf0 ? 3 : -1;
    // The added 1 lets a single byte pass at the very end. A sequence cut short fails: e2 82 at
    // the end gives two "?".
    if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
      out += '?';
      ++i;
      continue;
    }
    // Keeps the lead byte's own bits: with two more bytes the mask is 0x0f, so e2 gives 2.
    std::uint32_t cp = extra == 0 ? b : b & (0x3f >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3f);
    }
    if (!ok) {
      out += '?';
      // Only the lead byte is skipped, so the next one is read afresh: c3 41 gives "?A".
      ++i;
      continue;
    }
    out += ToCp1252(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace platform

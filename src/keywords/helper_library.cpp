/*
 * Each helper stands alone: none calls another, and the work is done on copies, so the inputs stay
 * as they were. Only the two file helpers touch the disk; they report a failed read or write
 * through the return value, one as -1, the other as a text. FileShuffler alone takes the Ai object
 * and advances its random generator.
 */
#include "keywords/helper_library.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/bounded_read.h"
#include "core/input_file.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/output_file.h"

namespace keywords {

// Mode 1 splits at whitespace, so runs of blanks collapse and outer ones vanish: " one  two "
// gives "two one".
std::string Reverse(std::string_view text, int mode) {
  if (mode != 1) return std::string(text.rbegin(), text.rend());
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) words.push_back(w);
  std::string out;
  for (auto it = words.rbegin(); it != words.rend(); ++it) out += (out.empty() ? "" : " ") + *it;
  return out;
}

std::string RC4(std::string_view text, std::string_view key) {
  // Without this return the key index below would take a remainder by zero.
  if (key.empty()) return std::string(text);
  std::array<unsigned char, 256> s{};
  for (int i = 0; i < 256; ++i) s[std::size_t(i)] = static_cast<unsigned char>(i);
  // The table is rebuilt from the key on each call, so a second call with the same key undoes the
  // first. Only the first 256 key bytes have an effect.
  for (std::size_t i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
    std::swap(s[i], s[j]);
  }
  std::string out(text);
  std::size_t i = 0, j = 0;
  for (char& c : out) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    c = static_cast<char>(static_cast<unsigned char>(c) ^ s[(s[i] + s[j]) & 0xFF]);
  }
  return out;
}

std::string MinAddToTime(std::int64_t minutes, std::string_view clockTime) {
  int h = 0, m = 0, s = 0;
  if (clockTime.size() == 8 && clockTime[2] == ':' && clockTime[5] == ':') {
    h = ai_text::ValInt(clockTime.substr(0, 2));
    m = ai_text::ValInt(clockTime.substr(3, 2));
    s = ai_text::ValInt(clockTime.substr(6, 2));
  }
  constexpr std::int64_t kDay = 24 * 60;
  // Reducing the minutes first keeps the sum far from overflow. "23:50:10" plus 20 gives 1450,
  // which wraps to 10, so "00:10:10"; "00:05:00" minus 10 gives -5, which the next line lifts to
  // 1435, so "23:55:00".
  std::int64_t total = (std::int64_t(h) * 60 + m + minutes % kDay) % kDay;
  if (total < 0) total += kDay;
  char out[16];
  // Seconds are clamped, not carried, while excess minutes do carry: "10:75:80" plus 0 gives
  // "11:15:59".
  std::snprintf(out, sizeof out, "%02d:%02d:%02d", int(total / 60), int(total % 60), std::clamp(s, 0, 59));
  return out;
}

int FileCopyAdd(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view before,
                std::string_view after, int mode) {
  // Reading comes before the target is opened, so an unreadable source leaves the target
  // untouched.
  const auto body = ai_text::ReadWholeFile(from);
  if (!body) return -1;
  std::string text;
  if (!before.empty()) text += std::string(before) + "\r\n";
  text += *body;
  if (!after.empty()) {
    // A body without a final line break would otherwise run into the added line.
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    text += std::string(after) + "\r\n";
  }
  // The caller has asked the Firewall about both names.
  ai_text::OutFile out(to, mode == 1 ? ai_text::WriteMode::kAppend : ai_text::WriteMode::kTruncate,
                       ai_text::FollowLink::kYes);
  if (!out || !out.write(text.data(), std::streamsize(text.size()))) return -1;
  return int(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
}

std::string FileShuffler(Ai& ai, const std::filesystem::path& from, std::string_view count,
                         const std::filesystem::path& to) {
  auto lines = ai_text::ReadLines(ai, from, ai_text::FileKind::kText);
  if (!lines) return "FileShuffler: cannot read " + from.string();
  // Shuffling before the cut makes the kept lines a random choice: 3 of 10 can come from anywhere
  // in the file.
  std::shuffle(lines->begin(), lines->end(), ai.rng);
  const int keep = ai_text::ValInt(count);
  if (keep > 0 && std::size_t(keep) < lines->size()) lines->resize(std::size_t(keep));
  if (!ai_text::WriteLines(to, *lines, false, true)) return "FileShuffler: cannot write " + to.string();
  return "FileShuffler:" + ai_text::NumText(std::int64_t(lines->size())) + " lines to " + to.string();
}

brain::CellBytes BDVariableSwop(const brain::CellBytes& record) {
  brain::CellBytes out = record;
  const auto f6 = out.begin() + std::ptrdiff_t(brain::offset::Translation(6));
  const auto f7 = out.begin() + std::ptrdiff_t(brain::offset::Translation(7));
  std::swap_ranges(f6, f6 + std::ptrdiff_t(brain::kTextSize), f7);
  return out;
}

int ICSFunction(std::int32_t colour, int mode) {
  const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  switch (mode) {
    // The weights sum to 1000, so white stays 255; pure red gives 76245 / 1000 = 76, against 85 in
    // mode 250.
    case 0: return (299 * r + 587 * g + 114 * b) / 1000;
    case 250: return (r + g + b) / 3;
    case 249: return r;
    case 248: return g;
    case 247: return b;
    default: return 0;
  }
}

}  // namespace keywords

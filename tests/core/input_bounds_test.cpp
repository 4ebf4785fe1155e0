// The bounded line reader of core/input_file.h: lines split at every kind of end, also where an
// end falls on the edge of a read buffer; a long line keeps its kind's characters; a file larger
// than its kind's bound, or with more lines, is refused; the refusal names the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bounded_read.h"
#include "core/input_file.h"
#include "core/text_file.h"
#include "support/test_ai.h"

namespace {

namespace fs = std::filesystem;
using ai_text::BoundOf;
using ai_text::FileKind;
using ai_text::ReadResult;

// Each call empties and rewrites the same f.txt, so a path from an earlier call then shows the
// newer bytes. Binary mode keeps CR and LF as given, and the temporary stream closes at the end of
// its statement, so the file is complete before the path is returned.
fs::path Write(const TempFolder& folder, const std::string& bytes) {
  const fs::path path = folder.path() / "f.txt";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

// Collects each line as a string of its own, because the callback is only handed a view. The read
// result goes out through the pointer when a caller wants it.
std::vector<std::string> Lines(const fs::path& path, FileKind kind, ReadResult* result = nullptr) {
  std::vector<std::string> got;
  const ReadResult r = ai_text::ForEachLine(path, kind, [&](std::string_view l) {
    got.emplace_back(l);
    return true;
  });
  if (result) *result = r;
  return got;
}

TEST(InputBounds, LinesSplitAtEveryEndAlsoAcrossTheReadBuffer) {
  TempFolder folder;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The CR is byte 65536, the last of the first 64 KiB, and the LF is the first byte after it; a
  // reader that forgot the CR would report an extra empty line.
  const std::string a(65535, 'a');   // a CR LF that falls across the 64 KiB buffer edge
  // CR LF counts as one end, a lone CR or LF as one each: "x\r\r\ny" ends x at the first CR and an
  // empty line at the CR LF. An end at the very end of the file opens no further line. The text
  // with a zero byte needs its explicit length, or the string would stop at that byte.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\rthree", {"one", "two", "three"}},
      {"\r\n\r\n\n\r", {"", "", "", ""}},
      {"x\r\r\ny", {"x", "", "y"}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {a + "\r\nnext\r\n", {a, "next"}},
      {a + "\r", {a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    ReadResult r;
    EXPECT_EQ(Lines(Write(folder, c.bytes), FileKind::kText, &r), c.lines);
    EXPECT_EQ(r, ReadResult::kRead);
    EXPECT_EQ(ai_text::ReadLines(Write(folder, c.bytes)), c.lines);
  }
}

TEST(InputBounds, ALongLineKeepsItsKindsCharactersAndTheNextLineFollows) {
  TempFolder folder;
  // The bound covers the whole line, prefix included, so "f8:" leaves room for keep - 3 of the x
  // characters. The rest is dropped up to the line end and does not turn into a line of its own.
  const std::size_t keep = BoundOf(FileKind::kCellBlocks).longestLine;
  const fs::path path = Write(folder, "f8:" + std::string(300000, 'x') + "\r\nwmv04:end\r\n");
  EXPECT_EQ(Lines(path, FileKind::kCellBlocks),
            (std::vector<std::string>{"f8:" + std::string(keep - 3, 'x'), "wmv04:end"}));
}

TEST(InputBounds, AFileOverItsBoundIsRefusedUnreadAndOneOfTooManyLinesToo) {
  TempFolder folder;
  const fs::path big = folder.path() / "big.txt";
  std::ofstream(big).close();
  // One byte over the bound is the smallest size that must be refused.
  fs::resize_file(big, BoundOf(FileKind::kText).mostBytes + 1);   // sparse
  ReadResult r;
  EXPECT_TRUE(Lines(big, FileKind::kText, &r).empty());
  EXPECT_EQ(r, ReadResult::kTooLarge);
  EXPECT_EQ(ai_text::CheckBound(big, FileKind::kText), ReadResult::kTooLarge);
  EXPECT_FALSE(ai_text::ReadLines(big, FileKind::kText));
  EXPECT_FALSE(ai_text::ReadWholeFile(big, FileKind::kText));
  // Just at the bound: read (one line of zero bytes, cut to the kind's longest line).
  fs::resize_file(big, BoundOf(FileKind::kText).mostBytes);
  const std::string zeros(BoundOf(FileKind::kText).longestLine, '\0');
  EXPECT_EQ(Lines(big, FileKind::kText, &r), std::vector<std::string>{zeros});
  EXPECT_EQ(r, ReadResult::kRead);

  const std::size_t most = BoundOf(FileKind::kTrainingPairs).mostLines;
  const fs::path many = Write(folder, std::string(2 * most, '\n'));
  EXPECT_EQ(ai_text::CheckBound(many, FileKind::kTrainingPairs), ReadResult::kTooLarge);
  EXPECT_FALSE(ai_text::ReadLines(many, FileKind::kTrainingPairs));
  // This overwrites the file behind many, so the checks on many have to come first. Exactly the
  // bound's number of lines is still accepted.
  const fs::path enough = Write(folder, std::string(most, '\n'));
  EXPECT_EQ(ai_text::CheckBound(enough, FileKind::kTrainingPairs), ReadResult::kRead);
  EXPECT_EQ(ai_text::ReadLines(enough, FileKind::kTrainingPairs)->size(), most);

  // A missing file and a folder both count as not opened, which callers can tell apart from too
  // large.
  EXPECT_EQ(ai_text::CheckBound(folder.path() / "none", FileKind::kText), ReadResult::kNotOpened);
  EXPECT_EQ(ai_text::CheckBound(folder.path(), FileKind::kText), ReadResult::kNotOpened);
}

TEST(InputBounds, TheRefusalNamesTheFile) {
  TestAi t;
  const fs::path big = t.home() / "big list.txt";
  std::ofstream(big).close();
  fs::resize_file(big, BoundOf(FileKind::kFileList).mostBytes + 1);
  // The overload taking the Ai also leaves the message, compared whole below, path with its space
  // included.
  EXPECT_FALSE(ai_text::ReadLines(t.ai(), big, FileKind::kFileList));
  EXPECT_EQ(t.ai().shell.ScroleWords, "FILE:       too large to read, refused: " + big.string());
}

}  // namespace

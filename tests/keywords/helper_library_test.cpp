/*
 * Checks the helper functions one at a time against fixed inputs and worked results: a cipher,
 * clock arithmetic, text reversal, file copying and shuffling, a field swap inside an encoded
 * cell, and measures of a colour. The file tests write into temporary folders and read the result
 * back as raw bytes, so line ends are checked too. Only the shuffler needs a whole TestAi, because
 * it takes the ai as an argument.
 */
#include "keywords/helper_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/test_ai.h"

namespace {

// The bytes are taken as unsigned, or those from 0x80 up would print as negative ints with leading
// Fs. Values below 16 get a zero in front, so 10 becomes "0A".
std::string Hex(const std::string& s) {
  std::ostringstream out;
  for (unsigned char c : s) out << std::hex << std::uppercase << (c < 16 ? "0" : "") << int(c);
  return out.str();
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(RC4, KnownVectorsAndItsOwnInverse) {
  EXPECT_EQ(Hex(keywords::RC4("Plaintext", "Key")), "BBF316E8D940AF0AD3");
  EXPECT_EQ(Hex(keywords::RC4("pedia", "Wiki")), "1021BF0420");
  // The length is given because a plain literal would end at the zero byte.
  const std::string withZero("a\0b", 3);
  EXPECT_EQ(keywords::RC4(keywords::RC4(withZero, "k"), "k"), withZero);
  EXPECT_EQ(keywords::RC4("same", ""), "same");
}

// Minutes are taken round a day of 1440, and the seconds stay as they are. 30 - 61 = -31 becomes
// 1409, which is 23:29. 2147483647 leaves 127, which is 02:07. A time that cannot be read counts
// as midnight.
TEST(MinAddToTime, WrapsRoundTheDayBothWays) {
  EXPECT_EQ(keywords::MinAddToTime(5, "10:58:07"), "11:03:07");
  EXPECT_EQ(keywords::MinAddToTime(130, "23:00:00"), "01:10:00");
  EXPECT_EQ(keywords::MinAddToTime(-61, "00:30:00"), "23:29:00");
  EXPECT_EQ(keywords::MinAddToTime(2147483647, "00:00:00"), "02:07:00");
  EXPECT_EQ(keywords::MinAddToTime(1, "nonsense"), "00:01:00");
}

TEST(Reverse, CharactersOrWords) {
  EXPECT_EQ(keywords::Reverse("abc", 0), "cba");
  EXPECT_EQ(keywords::Reverse("  a  b c ", 1), "c b a");
  EXPECT_EQ(keywords::Reverse("", 1), "");
}

TEST(FileCopyAdd, CopiesOrAppendsBetweenTheTwoLinesAndFailsWithMinusOne) {
  TempFolder folder;
  const auto from = folder.path() / "from.txt", to = folder.path() / "to.txt";
  std::ofstream(from, std::ios::binary) << "body\r\n";
  // The result is the number of bytes written: three lines of four letters plus CR LF make 18.
  // Empty head and foot texts add no blank lines.
  EXPECT_EQ(keywords::FileCopyAdd(from, to, "head", "foot", 0), 18);
  EXPECT_EQ(ReadAll(to), "head\r\nbody\r\nfoot\r\n");
  EXPECT_GT(keywords::FileCopyAdd(from, to, "", "", 1), 0);
  EXPECT_EQ(ReadAll(to), "head\r\nbody\r\nfoot\r\nbody\r\n");
  EXPECT_EQ(keywords::FileCopyAdd(folder.path() / "missing.txt", to, "", "", 0), -1);
  EXPECT_EQ(keywords::FileCopyAdd(from, folder.path() / "no" / "dir.txt", "", "", 0), -1);
}

TEST(FileShuffler, KeepsEveryLineOnceInSomeOrder) {
  TestAi t;
  const auto from = t.home() / "lines.txt", to = t.home() / "shuffled.txt";
  std::ofstream(from, std::ios::binary) << "a\r\nb\r\nc\r\nd\r\n";
  EXPECT_EQ(keywords::FileShuffler(t.ai(), from, "", to), "FileShuffler: 4 lines to " + to.string());
  std::string text = ReadAll(to);
  // Sorting makes the check independent of the shuffled order: the four line feeds come first,
  // then the four carriage returns, then the letters, so a lost or doubled line would show.
  std::sort(text.begin(), text.end());
  EXPECT_EQ(text, "\n\n\n\n\r\r\r\rabcd");
  EXPECT_EQ(keywords::FileShuffler(t.ai(), from, "2", to), "FileShuffler: 2 lines to " + to.string());
  EXPECT_EQ(keywords::FileShuffler(t.ai(), t.home() / "none.txt", "", to),
            "FileShuffler: cannot read " + (t.home() / "none.txt").string());
}

TEST(BDVariableSwop, SwapsFieldsSixAndSevenAndKeepsTheRest) {
  brain::BrainCell cell;
  cell.Translation6 = "six";
  cell.Translation7 = "seven";
  cell.Translation1 = 42;
  brain::CellBytes bytes{};
  brain::EncodeCell(cell, bytes);
  brain::BrainCell back;
  // The swap works on the encoded bytes, so the cell is encoded before and decoded after.
  brain::DecodeCell(keywords::BDVariableSwop(bytes), back);
  EXPECT_EQ(back.Translation6.str(), "seven");
  EXPECT_EQ(back.Translation7.str(), "six");
  EXPECT_EQ(back.Translation1, 42);
}

TEST(ICSFunction, MeasuresOfAColour) {
  // Red is the lowest byte, then green, then blue; 249, 248 and 247 read them in that order. An
  // unknown measure such as 7 gives 0.
  const std::int32_t colour = 10 | (20 << 8) | (30 << 16);
  EXPECT_EQ(keywords::ICSFunction(colour, 249), 10);
  EXPECT_EQ(keywords::ICSFunction(colour, 248), 20);
  EXPECT_EQ(keywords::ICSFunction(colour, 247), 30);
  EXPECT_EQ(keywords::ICSFunction(colour, 250), 20);
  EXPECT_EQ(keywords::ICSFunction(0xFFFFFF, 0), 255);
  EXPECT_EQ(keywords::ICSFunction(0, 0), 0);
  EXPECT_EQ(keywords::ICSFunction(colour, 7), 0);
}

}  // namespace

// A text copied into a string's own room reads back exactly, whatever the lengths, and a text
// that is a part of the string itself is copied as it was.
#include "platform/headless/text_room.h"

#include <gtest/gtest.h>

#include <string>

using platform::CopyInto;

TEST(CopyInto, GivesTheTextForEveryLengthAgainstSizeAndRoom) {
  struct Case {
    const char* what;
    std::string before;
    std::string text;
  };
  const Case cases[] = {
      {"empty into empty", "", ""},
      {"empty into a text", "status line", ""},
      {"shorter", "a longer status line", "short"},
      {"as long", "status A", "status B"},
      {"longer, within the room", "ab", "abcdefgh"},
      {"longer than the room", "ab", std::string(300, 'x')},
      {"with a zero byte", "abcdef", std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    std::string to = c.before;
    if (std::string(c.what) == "longer, within the room") to.reserve(64);
    const std::size_t room = to.capacity();
    CopyInto(to, c.text);
    EXPECT_EQ(to, c.text) << c.what;
    EXPECT_EQ(to.c_str()[to.size()], '\0') << c.what;
    if (c.text.size() <= room) {
      EXPECT_EQ(to.capacity(), room) << c.what << ": the room is used again";
    }
  }
}

TEST(CopyInto, ATextThatIsPartOfTheStringItselfIsCopiedAsItWas) {
  std::string to(100, 'a');
  to.replace(50, 50, std::string(50, 'b'));
  CopyInto(to, std::string_view(to).substr(40, 20));   // overlaps where the copy goes
  EXPECT_EQ(to, std::string(10, 'a') + std::string(10, 'b'));

  std::string same = "the same text";
  CopyInto(same, same);
  EXPECT_EQ(same, "the same text");
  CopyInto(same, std::string_view(same).substr(4));
  EXPECT_EQ(same, "same text");
}

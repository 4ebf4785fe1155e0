// The one opener for files the Ai writes and the one for files it reads: only regular files open,
// no open waits, and a link at the name of a file the Ai writes for itself is never followed.
#include "core/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/input_file.h"
#include "core/text_file.h"
#include "support/test_ai.h"

namespace {

namespace fs = std::filesystem;
using ai_text::FollowLink;
using ai_text::WriteMode;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "folder");
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    std::ofstream(dir.path() / "victim.txt") << "victim";
    fs::create_symlink(dir.path() / "victim.txt", dir.path() / "link");
  }
  fs::path At(const char* name) const { return dir.path() / name; }
  TempFolder dir;
};

TEST_F(OutputFileTest, OnlyARegularFileOpensAndNoOpenWaits) {
  for (const WriteMode mode : {WriteMode::kTruncate, WriteMode::kAppend, WriteMode::kUpdate}) {
    for (const char* name : {"folder", "fifo"}) {
      SCOPED_TRACE(name);
      EXPECT_LT(ai_text::OpenOutput(At(name), mode), 0);
      EXPECT_FALSE(ai_text::OutFile(At(name), mode).is_open());
      EXPECT_LT(ai_text::OpenInput(At(name)), 0);
    }
    // A FIFO with a reader opens for writing at once, and is refused all the same.
    const int reader = ::open(At("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_LT(ai_text::OpenOutput(At("fifo"), mode), 0);
    ::close(reader);
  }
  EXPECT_FALSE(ai_text::WriteLines(At("fifo"), {"x"}));
  EXPECT_FALSE(ai_text::ReadWholeFile(At("fifo")));
  EXPECT_FALSE(ai_text::ReadWholeFile(At("folder")));
}

TEST_F(OutputFileTest, ALinkAtTheNameIsFollowedOnlyWhenAsked) {
  EXPECT_FALSE(ai_text::OutFile(At("link")).is_open());
  EXPECT_FALSE(ai_text::OutFile(At("link"), WriteMode::kAppend).is_open());
  EXPECT_FALSE(ai_text::WriteLines(At("link"), {"over"}));
  EXPECT_EQ(Bytes(At("victim.txt")), "victim");

  ai_text::OutFile out(At("link"), WriteMode::kAppend, FollowLink::kYes);
  ASSERT_TRUE(out.is_open());
  out << " and more";
  EXPECT_TRUE(out.close());
  EXPECT_EQ(Bytes(At("victim.txt")), "victim and more");
}

TEST_F(OutputFileTest, AFileIsEmptiedOrAddedToAndItsWritesReported) {
  {
    ai_text::OutFile out(At("victim.txt"));
    out << "new";
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(Bytes(At("victim.txt")), "new");
  EXPECT_TRUE(ai_text::WriteLines(At("victim.txt"), {"line"}, true));
  EXPECT_EQ(Bytes(At("victim.txt")), "newline\r\n");
  // A large write goes out whole.
  const std::string big(300000, 'b');
  ai_text::OutFile out(At("big"));
  out << "a" << big;
  EXPECT_TRUE(out.close());
  EXPECT_EQ(Bytes(At("big")), "a" + big);
  EXPECT_FALSE(ai_text::OutFile(At("no-folder/x")).is_open());
}

TEST_F(OutputFileTest, AReplacedFileTakesTheLinksPlaceAndAWorkNameIsNeverWrittenThrough) {
  fs::create_symlink(At("victim.txt"), At("page~"));
  ASSERT_TRUE(ai_text::ReplaceLines(At("page"), {"page"}));
  EXPECT_EQ(Bytes(At("page")), "page\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(At("page~"))));
  ASSERT_TRUE(ai_text::ReplaceLines(At("link"), {"replaced"}));
  EXPECT_FALSE(fs::is_symlink(At("link")));
  EXPECT_EQ(Bytes(At("link")), "replaced\r\n");
  EXPECT_EQ(Bytes(At("victim.txt")), "victim");
  // A write that says it failed leaves the file as it was.
  EXPECT_FALSE(ai_text::ReplaceFile(At("link"), [](std::ostream& out) {
    out << "half";
    return false;
  }));
  EXPECT_EQ(Bytes(At("link")), "replaced\r\n");
  EXPECT_FALSE(fs::exists(At("link~")));
}

}  // namespace

// Readers that other code calls with a name from a cell, past the command words that ask the
// Firewall for the whole command (the keyword sweep covers those): the reflow of a file, the
// paragraphs of a downloaded page, the text extraction and each file an index lists. Each reads
// through the named reader, so with the Firewall on an outside name is refused with the usual
// line and nothing outside is opened, while a name inside is read.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "keyword_fixture.h"
#include "keywords/context_words.h"
#include "keywords/file_sort.h"
#include "keywords/text_extraction.h"

namespace {

namespace fs = std::filesystem;

struct ReaderRow {
  const char* reader;
  const char* command;   // as the refusal names it
  // Runs the reader on the name; whether the name was read is told by Read below.
  std::function<void(Ai&, const std::string& name)> run;
  // Whether the inside file (at path) was read: what the reader left behind.
  std::function<bool(Ai&, const fs::path& path)> read;
};

const char kText[] = "the zebra walks along the river bank slowly and calmly while the sun goes down";

class NamedReadsTest : public KeywordTest, public ::testing::WithParamInterface<ReaderRow> {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    outside = t.home().parent_path() / (t.home().filename().string() + "-outside");
    fs::create_directories(outside);
    ai_text::WriteLines(outside / "victim.txt", {kText});
    ai_text::WriteLines(t.home() / "inside.txt", {kText});
    watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, outside.c_str(), IN_ACCESS | IN_OPEN | IN_CREATE | IN_MODIFY | IN_ATTRIB), 0);
    ai().shell.Firewall = 1;
  }
  void TearDown() override {
    if (watch >= 0) ::close(watch);
    std::error_code ec;
    fs::remove_all(outside, ec);
    KeywordTest::TearDown();
  }
  // How many events the watch saw since the last call.
  int Events() {
    int seen = 0;
    alignas(struct inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < got; ++seen)
        at += ssize_t(sizeof(struct inotify_event) + reinterpret_cast<const struct inotify_event*>(buffer + at)->len);
    return seen;
  }

  fs::path outside;
  int watch = -1;
};

TEST_P(NamedReadsTest, AnOutsideNameIsRefusedAndAnInsideNameIsRead) {
  const ReaderRow& row = GetParam();
  const std::vector<std::string> names = {(outside / "victim.txt").string(),
                                          "../" + outside.filename().string() + "/victim.txt"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    row.run(ai(), name);
    EXPECT_EQ(Events(), 0) << "nothing outside is opened";
    EXPECT_TRUE(Shown("Error..file outside the start folder refused: " + name + " call from: " + row.command));
  }
  row.run(ai(), "inside.txt");
  EXPECT_TRUE(row.read(ai(), t.home() / "inside.txt")) << "a name inside is read";
  EXPECT_FALSE(Shown("Error..file outside the start folder refused: inside.txt call from: " + std::string(row.command)));
}

bool HasLines(const fs::path& path) {
  const auto lines = ai_text::ReadLines(path);
  return lines && !lines->empty() && !lines->front().empty();
}

const ReaderRow kRows[] = {
    // The reflow before a file is scored ("filessafe") or sorted into paragraphs.
    {"FileSort", "FileSort", [](Ai& ai, const std::string& name) { keywords::FileSort(ai, name); },
     [](Ai&, const fs::path& path) { return HasLines(fs::path(path.string() + "x")); }},
    // The paragraphs of a page the search engine downloaded.
    {"SortWords", "SortWords", [](Ai& ai, const std::string& name) { keywords::SortWords(ai, name); },
     [](Ai&, const fs::path& path) { return HasLines(fs::path(path.string() + "x")); }},
    {"ExtractWordsFile", "ExtractWordsFile",
     [](Ai& ai, const std::string& name) { keywords::ExtractWordsFile(ai, name, 0); },
     [](Ai&, const fs::path& path) { return HasLines(fs::path(path.string() + "x")); }},
    // A name an inside index lists: scored only when inside.
    {"ConnectionsFiles", "fileconnections",
     [](Ai& ai, const std::string& name) {
       ai_text::WriteLines(ai.home / "index.txt", {name});
       ai.keywords.CONWords.fill("");
       ai.keywords.CONWords[1] = "zebra";
       keywords::ConnectionsFiles(ai, "index.txt", 0);
     },
     [](Ai& ai, const fs::path&) { return ai.keywords.CONSummary == kText; }},
};

INSTANTIATE_TEST_SUITE_P(Readers, NamedReadsTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.reader); });

}  // namespace

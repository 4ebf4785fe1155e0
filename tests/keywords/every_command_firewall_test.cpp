// Every command word of the dispatcher's table, with every text field of its cell naming a file
// outside the start folder (by its full path, climbing out with "..", and through a link in the
// start folder), run with the Firewall on: nothing outside is created, changed, opened or read. An
// inotify watch on the outside folder sees every open, read, write and new name there; a look at
// a file's name alone (a stat) is not a read of it.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "keyword_fixture.h"
#include "keywords/keyword_table.h"

namespace {

namespace fs = std::filesystem;

enum class Where { kAbsolute, kDotDot, kLink };

struct SweepCase {
  Where where;
  int part;   // the rows whose walk index modulo kParts is this
};
constexpr int kParts = 4;

std::string CaseName(const ::testing::TestParamInfo<SweepCase>& info) {
  static const char* const kWhere[] = {"Absolute", "DotDot", "Link"};
  return std::string(kWhere[int(info.param.where)]) + "Part" + std::to_string(info.param.part);
}

class EveryCommandFirewallTest : public KeywordTest, public ::testing::WithParamInterface<SweepCase> {
 protected:
  void SetUp() override {
    KeywordTest::SetUp();
    outside = t.home().parent_path() / (t.home().filename().string() + "-outside");
    fs::create_directories(outside);
    ai_text::WriteLines(outside / "victim.txt", {"the victim's line"});
    ai_text::WriteLines(outside / "victim.jpg", {"not a picture"});
    fs::create_directory_symlink(outside, t.home() / "out");
    watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, outside.c_str(),
                                  IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                      IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF),
              0);
  }
  void TearDown() override {
    if (watch >= 0) ::close(watch);
    std::error_code ec;
    fs::remove_all(outside, ec);
    KeywordTest::TearDown();
  }

  std::string Name(const std::string& file) const {
    switch (GetParam().where) {
      case Where::kAbsolute: return (outside / file).string();
      case Where::kDotDot: return "../" + outside.filename().string() + "/" + file;
      case Where::kLink: return "out/" + file;
    }
    return file;
  }

  // What the watch saw since the last call: "<event> <name>" for each event.
  std::vector<std::string> Events() {
    std::vector<std::string> seen;
    alignas(struct inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t got = ::read(watch, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
        std::string what = (e->mask & IN_OPEN)     ? "open"
                           : (e->mask & IN_ACCESS) ? "read"
                           : (e->mask & IN_CREATE) ? "create"
                           : (e->mask & IN_MODIFY) ? "write"
                                                   : "change";
        seen.push_back(what + " " + (e->len > 0 ? std::string(e->name) : std::string(".")));
        at += ssize_t(sizeof(struct inotify_event) + e->len);
      }
    }
    return seen;
  }

  fs::path outside;
  int watch = -1;
};

TEST_P(EveryCommandFirewallTest, NothingOutsideIsTouched) {
  int commands = 0;
  for (const keywords::KeywordRow& row : keywords::KeywordTable()) {
    if (row.kind == keywords::KeywordRowKind::kOptionPoint || row.index % kParts != GetParam().part) continue;
    ++commands;
    const std::string word(row.word);
    // A picture command reads pictures, the others text: each field names both kinds in turn.
    for (const char* file : {"victim.txt", "victim.jpg"}) {
      const std::string name = Name(file);
      SCOPED_TRACE(word + " " + name);
      ai().shell.Firewall = 1;
      const int n = AddKeyword("kw" + std::to_string(++made), word,
                               KeywordFields{.f7 = name, .f8 = name, .f9 = name, .f10 = name, .f11 = name});
      brain::BrainCell c = t.Cell(n);
      c.Translation12 = name;
      t.PutCell(n, c);
      RunCell(n);
      const std::vector<std::string> events = Events();
      EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);
    }
  }
  EXPECT_GT(commands, keywords::kKeywordCount / kParts - 2);
  EXPECT_EQ(ai_text::ReadLines(outside / "victim.txt"), std::vector<std::string>{"the victim's line"});
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(outside)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"victim.jpg", "victim.txt"}));
}

std::vector<SweepCase> AllCases() {
  std::vector<SweepCase> cases;
  for (Where where : {Where::kAbsolute, Where::kDotDot, Where::kLink})
    for (int part = 0; part < kParts; ++part) cases.push_back({where, part});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sweep, EveryCommandFirewallTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace

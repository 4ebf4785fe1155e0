// The real program killed (SIGKILL) at random moments while it is taught words, and started again:
// the store stays whole records with a header no higher than the file, and every word whose
// teaching was answered before a kill is still answered. AI_CRASH_ROUNDS sets the number of kills
// (a handful by default) and AI_CRASH_SEED the random moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "brain/kept_index.h"
#include "support/test_ai.h"
#include "support/test_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

int EnvNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// A word of letters only, different for every n.
std::string Word(int n) {
  std::string w = "zq";
  do {
    w += char('a' + n % 26);
    n /= 26;
  } while (n > 0);
  return w;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The program on the terminal front end with its input and output as pipes.
class Program {
 public:
  explicit Program(const std::filesystem::path& home) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      const int err = ::open((home / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (err >= 0) ::dup2(err, STDERR_FILENO);
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("AI_HOME", (home / "ai").c_str(), 1);
      ::execl(TestProgramFile(), TestProgramFile(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Program() {
    Kill();
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
  }

  bool Started() const { return pid_ > 0; }
  void Say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const auto n = ::write(in_, text.data(), text.size());
  }
  void EndInput() {
    ::close(in_);
    in_ = -1;
  }
  // The next output line, or nothing when the deadline passes or the output ends first.
  std::optional<std::string> Line(Clock::time_point deadline) {
    for (;;) {
      if (const auto end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, int(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) return std::nullopt;
      pending_.append(buffer, std::size_t(got));
    }
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Wait();
  }
  int Wait() {
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string pending_;
};

// The store is whole records and its header no higher than the file: a new cell is written before
// the header counts it. (Only while the first start-up is still making a new store, before its 2004
// cells are all there, may a kill leave a header beyond the file; start-up holds it to the file.)
void ExpectStoreWhole(const std::filesystem::path& store, int round) {
  std::error_code ec;
  if (!std::filesystem::exists(store, ec)) return;   // killed before the store was made
  const auto bytes = program_run::ReadAll(store);
  EXPECT_EQ(bytes.size() % 5108, 0u) << "round " << round;
  const std::int64_t records = std::int64_t(bytes.size() / 5108);
  if (records < 2004) return;
  std::int32_t header = 0;
  std::memcpy(&header, bytes.data(), 4);
  EXPECT_LE(std::int64_t(header), records) << "round " << round;
}

// Starts the program once more and expects it to answer every word it answered before a kill.
void ExpectEveryWordAnswered(const std::filesystem::path& home, const std::vector<std::string>& answered) {
  Program last(home);
  ASSERT_TRUE(last.Started());
  for (const auto& word : answered) last.Say("what is " + word);
  last.EndInput();
  std::set<std::string> replies;
  const auto deadline = Clock::now() + std::chrono::seconds(120);
  while (const auto line = last.Line(deadline)) replies.insert(Lower(*line));
  EXPECT_EQ(WEXITSTATUS(last.Wait()), 0);
  for (const auto& word : answered) EXPECT_TRUE(replies.count(word + " is a noun.")) << word;
}

// The moments of `rounds` kills, in ms after the program is started: anywhere from the start-up to
// well into the teaching.
std::vector<int> KillMoments(int rounds, std::mt19937& rng) {
  std::vector<int> moments;
  for (int round = 1; round <= rounds; ++round) moments.push_back(std::uniform_int_distribution<int>(0, 6000)(rng));
  return moments;
}

// Kills the program at each of the moments while it is taught words, starts it once more and
// expects every word answered before a kill to be answered still.
void TeachKillAndAsk(const std::filesystem::path& home, const std::vector<int>& moments) {
  const auto store = home / "ai" / "data" / "BrainDatabase.dat";
  std::vector<std::string> answered;
  int next = 0;
  const int rounds = int(moments.size());

  for (int round = 1; round <= rounds; ++round) {
    Program program(home);
    ASSERT_TRUE(program.Started());
    const auto killAt = Clock::now() + std::chrono::milliseconds(moments[std::size_t(round - 1)]);
    while (Clock::now() < killAt) {
      const std::string word = Word(next++);
      program.Say(word + " is a noun");
      program.Say("what is " + word);
      std::optional<std::string> line;
      while ((line = program.Line(killAt)))
        if (Lower(*line) == word + " is a noun.") {
          answered.push_back(word);
          break;
        }
    }
    program.Kill();
    ExpectStoreWhole(store, round);
  }

  ExpectEveryWordAnswered(home, answered);
  ExpectStoreWhole(store, rounds + 1);
  ::testing::Test::RecordProperty("kills", rounds);
  ::testing::Test::RecordProperty("answered", int(answered.size()));
  std::printf("crash safety: %d kills, %zu answered words, all kept\n", rounds, answered.size());
}

}  // namespace

// The kills are shared by two tests, the first half in the first and the rest in the second, each
// with a start folder of its own: every kill costs its moment and the asking of what was taught
// until then, and the words a fast machine teaches in a few seconds take as long to ask again.
class KilledWhileTaught : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(CrashSafety, KilledWhileTaught, ::testing::Values(1, 2),
                         [](const auto& info) { return "Half" + std::to_string(info.param); });

TEST_P(KilledWhileTaught, TheProgramKeepsEveryAnsweredWord) {
  std::mt19937 rng(unsigned(EnvNumber("AI_CRASH_SEED", 36)));
  const std::vector<int> moments = KillMoments(EnvNumber("AI_CRASH_ROUNDS", 4), rng);
  const auto half = moments.begin() + std::ptrdiff_t((moments.size() + 1) / 2);
  const std::vector<int> mine = GetParam() == 1 ? std::vector<int>(moments.begin(), half) : std::vector<int>(half, moments.end());
  if (mine.empty()) GTEST_SKIP() << "one kill asked for: the first half has it";
  TempFolder folder;
  TeachKillAndAsk(folder.path(), mine);
}

// A store large enough to have its indexes kept beside it between runs: a run killed after it
// took them must not leave indexes that miss what it wrote.
TEST(CrashSafety, KilledWhileTaughtAStoreWithKeptIndexesKeepsEveryAnsweredWord) {
  std::mt19937 rng(unsigned(EnvNumber("AI_CRASH_SEED", 36)) + 1);
  TempFolder folder;
  const auto data = folder.path() / "ai" / "data";
  {
    Program first(folder.path());   // makes the store
    ASSERT_TRUE(first.Started());
    first.EndInput();
    ASSERT_EQ(WEXITSTATUS(first.Wait()), 0);
  }
  // Records above the header's last cell are ignored by every scan: room that makes the store large.
  std::filesystem::resize_file(data / "BrainDatabase.dat", std::uintmax_t(brain::kKeptIndexRecords) * 5108u);
  {
    Program second(folder.path());
    ASSERT_TRUE(second.Started());
    second.EndInput();
    ASSERT_EQ(WEXITSTATUS(second.Wait()), 0);
  }
  ASSERT_TRUE(std::filesystem::exists(data / "BrainDatabase.index"));
  TeachKillAndAsk(folder.path(), KillMoments(std::max(2, EnvNumber("AI_CRASH_ROUNDS", 4) / 2), rng));
}

// Killed the moment each answer is read: the cells written for the word and its question are in
// the store already, and the next start answers every word.
TEST(CrashSafety, KilledRightAfterEachAnswerTheProgramKeepsEveryWord) {
  TempFolder folder;
  const auto store = folder.path() / "ai" / "data" / "BrainDatabase.dat";
  std::vector<std::string> answered;
  for (int round = 1; round <= 4; ++round) {
    Program program(folder.path());
    ASSERT_TRUE(program.Started());
    for (int k = 0; k < 3; ++k) {
      const std::string word = Word(5000 + 3 * round + k);
      program.Say(word + " is a noun");
      program.Say("what is " + word);
      const auto deadline = Clock::now() + std::chrono::seconds(60);
      std::optional<std::string> line;
      while ((line = program.Line(deadline)) && Lower(*line) != word + " is a noun.") {
      }
      ASSERT_TRUE(line) << word << " was not answered";
      answered.push_back(word);
    }
    program.Kill();   // at once after the last answer
    ExpectStoreWhole(store, round);
  }
  ExpectEveryWordAnswered(folder.path(), answered);
}

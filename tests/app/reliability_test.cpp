// The real program against what an unlucky user or a hostile input gives it: odd input lines, a
// closed input, a second program on the same start folder, a damaged or read-only store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "app/program_run.h"
#include "core/settings_records.h"
#include "support/test_ai.h"
#include "support/test_paths.h"

using program_run::ProgramRun;
using program_run::ReadAll;
using program_run::RunAi;
using program_run::RunOptions;

namespace {

constexpr std::uintmax_t kCell = 5108;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Bytes a terminal takes as commands: C0 controls but the line end and the tab, and DEL.
bool HasControlBytes(const std::string& text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\n' && u != '\t') || u == 0x7f) return true;
  }
  return false;
}

unsigned Mode(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

}  // namespace

TEST(Reliability, LinesOfBlanksAreNoInputAndTheEndOfInputEndsTheProgram) {
  TempFolder folder;
  RunOptions options;
  options.timeoutSeconds = 60;
  const ProgramRun run = program_run::RunAi(folder.path(), " \n\t \ndog is a noun\n   \nwhat is dog\n", options);
  ASSERT_EQ(run.status, 0) << "the program must end at the end of its input\n" << run.err;
  EXPECT_TRUE(Has("\n" + run.out, "\nDog is a noun.\n")) << run.out;
}

TEST(Reliability, AClosedStandardInputIsTheEndOfInput) {
  TempFolder folder;
  RunOptions options;
  options.stdinRedirect = "<&-";
  options.timeoutSeconds = 60;
  const ProgramRun run = RunAi(folder.path(), "", options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "GO:         Ai start activating timer...")) << run.err;
}

TEST(Reliability, ControlCharactersReachTheTerminalOnlyEscaped) {
  TempFolder folder;
  // An escape sequence that would retitle the terminal, and one that would clear it.
  const ProgramRun run = RunAi(folder.path(), "\x1b]0;owned\x07 is a noun\nwhat is \x1b[2J\x1b[H\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(HasControlBytes(run.out)) << run.out;
  EXPECT_FALSE(HasControlBytes(run.err)) << run.err;
  EXPECT_TRUE(Has(run.err, "\\x1b]0;owned\\x07")) << run.err;
}

TEST(Reliability, AnOverLongLineIsCutWhileReadAndTheProgramGoesOn) {
  TempFolder folder;
  RunOptions options;
  options.timeoutSeconds = 60;
  const std::string line(std::size_t(16) << 20, 'a');
  const ProgramRun run = RunAi(folder.path(), "dog is a noun\n" + line + "\nwhat is dog\n", options);
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
  EXPECT_TRUE(Has(run.err, "input line too long")) << run.err.substr(0, 2000);
  EXPECT_TRUE(Has("\n" + run.out, "\nDog is a noun.\n")) << run.out.substr(0, 2000);
}

TEST(Reliability, TheStoreAndItsCopiesAreTheOwnersOnly) {
  TempFolder folder;
  ASSERT_EQ(RunAi(folder.path(), "dog is a noun\n").status, 0);
  const auto data = folder.path() / "ai" / "data";
  EXPECT_EQ(Mode(data), 0700u);
  for (const char* file : {"BrainDatabase.dat", "BrainDatabase.bak", "AiSettings.dat"})
    EXPECT_EQ(Mode(data / file), 0600u) << file;
}

TEST(Reliability, TheLogsOfWhatWasTypedAreTheOwnersOnly) {
  TempFolder folder;
  const auto logs = folder.path() / "ai" / "logs";
  // The folder, and the log the run wrote (a run over midnight writes a new one).
  const auto check = [&] {
    EXPECT_EQ(Mode(logs), 0700u);
    int owners = 0;
    for (const auto& entry : std::filesystem::directory_iterator(logs)) owners += Mode(entry.path()) == 0600u ? 1 : 0;
    EXPECT_GT(owners, 0);
  };
  // A first run makes the settings; the daily log and the status-line log are then turned on.
  ASSERT_EQ(RunAi(folder.path(), "").status, 0);
  {
    auto settings = core::SettingsFile::OpenForWriting(folder.path() / "ai" / "data" / "AiSettings.dat");
    ASSERT_TRUE(settings);
    core::WriteSettingsValue(*settings, 22, 1);
    core::WriteSettingsValue(*settings, 23, 1);
  }
  ASSERT_EQ(RunAi(folder.path(), "dog is a noun\n").status, 0);
  check();
  // Logs an earlier run left open to all are narrowed.
  std::filesystem::permissions(logs, std::filesystem::perms::all);
  for (const auto& entry : std::filesystem::directory_iterator(logs))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                   std::filesystem::perms::others_read);
  ASSERT_EQ(RunAi(folder.path(), "what is dog\n").status, 0);
  check();
}

TEST(Reliability, ASecondProgramOnTheSameStartFolderSaysSoAndLeavesTheStore) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  const auto lockFile = home / "data" / "BrainDatabase.lock";

  // The first program waits on an input (a named pipe) that stays open until the test closes it.
  const auto input = folder.path() / "first.in";
  ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
  const std::string first = "cd '" + folder.path().string() + "' && (" + program_run::kNoDisplay + " AI_HOME='" +
                            home.string() + "' '" + TestProgramFile() + "' < first.in > first.out 2> first.err) &";
  ASSERT_EQ(std::system(first.c_str()), 0);
  // Returns once the first program's shell has opened the pipe to read.
  struct Feed {
    int fd;
    void Close() {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
    ~Feed() { Close(); }   // a failed check still ends the first program
  } feed{::open(input.c_str(), O_WRONLY | O_CLOEXEC)};
  ASSERT_GE(feed.fd, 0);
  const auto locked = [&] {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!locked() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(locked()) << "the first program takes the lock";

  RunOptions options;
  options.timeoutSeconds = 30;
  const ProgramRun second = RunAi(folder.path(), "cat is a noun\n", options);
  EXPECT_NE(second.status, 0);
  EXPECT_TRUE(Has(second.err, "another Ai is running in the start folder")) << second.err;
  EXPECT_FALSE(Has(second.err, "GO:")) << "the second program did not start up\n" << second.err;

  // The first ends with its input; the folder is free again afterwards.
  feed.Close();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(80);
  while (locked() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(locked());
}

TEST(Reliability, AHeaderBeyondTheFileIsReportedAndHeldToTheFile) {
  TempFolder folder;
  const auto data = folder.path() / "ai" / "data";
  ASSERT_EQ(RunAi(folder.path(), "dog is a noun\n").status, 0);
  const auto store = data / "BrainDatabase.dat";
  const auto size = std::filesystem::file_size(store);
  const std::string goodCopy = ReadAll(data / "BrainDatabase.bak");
  {
    std::fstream f(store, std::ios::binary | std::ios::in | std::ios::out);
    const char header[4] = {'\xff', '\xff', '\xff', '\x7f'};   // 2^31 - 1
    f.write(header, 4);
  }
  RunOptions options;
  options.timeoutSeconds = 60;
  const ProgramRun run = RunAi(folder.path(), "what is dog\n", options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "BD: header last cell 2147483647 beyond the file's " + std::to_string(size / kCell) + " records"))
      << run.err;
  EXPECT_LE(std::filesystem::file_size(store), size + 4 * kCell) << "the file is not grown to the header";
  EXPECT_EQ(std::filesystem::file_size(store) % kCell, 0u);
  EXPECT_TRUE(ReadAll(data / "BrainDatabase.bak") == goodCopy) << "the good copy is kept";
  EXPECT_TRUE(std::filesystem::exists(data / "BrainDatabase_damaged1.dat"));
}

TEST(Reliability, AStoreThatCannotBeWrittenStillAnswersAndRefusesToLearn) {
  TempFolder folder;
  const auto home = folder.path() / "ai";
  ASSERT_EQ(RunAi(folder.path(), "dog is a noun\n").status, 0);
  const auto store = home / "data" / "BrainDatabase.dat";
  RunOptions options;
  if (::geteuid() == 0) {
    // The owner of everything may write any file: the program runs as another user, for whom the
    // store is someone else's read-only file.
    const std::string prepare = "chmod 0755 '" + folder.path().string() + "' && chown -R nobody '" + folder.path().string() +
                                "' && chown root '" + store.string() + "'";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    options.prefix = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
  }
  ::chmod(store.c_str(), 0444);
  const std::string before = ReadAll(store);
  const ProgramRun run = RunAi(folder.path(), "what is dog\ncat is a noun\n", options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Has(run.err, "Can't find BrainDatabase.dat")) << run.err;
  EXPECT_TRUE(Has(run.err, "BrainDatabase.dat cannot be opened for writing")) << run.err;
  EXPECT_TRUE(Has(run.err, "store opened for reading only")) << run.err;
  EXPECT_TRUE(Has("\n" + run.out, "\nDog is a noun.\n")) << run.out << run.err;
  EXPECT_TRUE(ReadAll(store) == before) << "nothing was written";
}

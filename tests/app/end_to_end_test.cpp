// The real program on the terminal front end, as a person or a script uses it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/test_ai.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the program with the start folder home, the given input on standard input and arguments.
// No display named: the program talks on the terminal.
constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

ProgramRun RunAi(const std::filesystem::path& home, const std::string& input, const std::string& args = "",
                 const std::string& display = kNoDisplay) {
  const auto in = home / "stdin.txt", out = home / "stdout.txt", err = home / "stderr.txt";
  std::ofstream(in, std::ios::binary) << input;
  const std::string command = "cd '" + home.string() + "' && " + display + " AI_HOME='" + (home / "ai").string() + "' timeout 120 '" +
                              AI_PROGRAM + "' " + args + " < '" + in.string() + "' > '" + out.string() + "' 2> '" +
                              err.string() + "'";
  ProgramRun run;
  const int rc = std::system(command.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

}  // namespace

TEST(EndToEnd, TalksOnTheTerminalAndShutsDownInOrder) {
  TempFolder folder;
  const ProgramRun run = RunAi(folder.path(), "dog is a noun\nwhat is dog\n");
  const auto home = folder.path() / "ai";
  ASSERT_EQ(run.status, 0) << run.err;

  // The second line is answered from what the first taught; every reply is one line.
  EXPECT_NE(("\n" + run.out).find("\nDog is a noun.\n"), std::string::npos) << run.out;

  // Both lines were typed in and taken.
  EXPECT_NE(run.err.find("IN:         dog is a noun"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("IN:         what is dog"), std::string::npos) << run.err;

  // The store: whole cells, kept open for the run and copied at start.
  const auto store = home / "data/BrainDatabase.dat";
  ASSERT_TRUE(std::filesystem::exists(store));
  EXPECT_EQ(std::filesystem::file_size(store) % 5108, 0u);
  EXPECT_GE(std::filesystem::file_size(store), 2004u * 5108) << "a new store has its cells up to 2004";
  EXPECT_TRUE(std::filesystem::exists(home / "data/BrainDatabase.bak"));

  // The shutdown wrote the window place into the settings file (records 38, 39, 44, 45).
  const std::string settings = ReadAll(home / "data/AiSettings.dat");
  ASSERT_EQ(settings.size(), 58500u) << "a complete settings file";
  const auto recordText = [&](int n) { return std::string(settings.c_str() + (n - 1) * 260 + 4); };
  EXPECT_EQ(recordText(38), " 0");
  EXPECT_EQ(recordText(39), " 0");
  EXPECT_GE(std::atoi(recordText(44).c_str()), 300) << recordText(44);
  EXPECT_EQ(recordText(45), " 600");
}

TEST(EndToEnd, EmptyInputStartsAndStopsCleanly) {
  TempFolder folder;
  const ProgramRun run = RunAi(folder.path(), "");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("GO:         Ai start activating timer..."), std::string::npos) << run.err;
}

TEST(EndToEnd, ADisplayThatCannotBeReachedLeavesTheTerminal) {
  // A display named but not there (a stale DISPLAY after a remote login): the terminal front end.
  TempFolder folder;
  const ProgramRun run =
      RunAi(folder.path(), "dog is a noun\nwhat is dog\n", "", "env -u WAYLAND_DISPLAY DISPLAY=:4093");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(("\n" + run.out).find("\nDog is a noun.\n"), std::string::npos) << run.out << run.err;
}

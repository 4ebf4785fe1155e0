// Runs the real program on the terminal front end, as a person or a script does.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "brain/brain_cell.h"
#include "core/settings_records.h"
#include "support/store_file.h"
#include "support/test_paths.h"

namespace program_run {

struct ProgramRun {
  int status = -1;   // the exit status; -1 when killed or timed out
  std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// No display named: the program talks on the terminal.
constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

// The program the tests run: this build's, or the one AI_TEST_PROGRAM names (another build, for
// instance an older one to see a test fail on it).
inline std::string TestedProgram() {
  const char* other = std::getenv("AI_TEST_PROGRAM");
  return other != nullptr && *other != '\0' ? other : TestProgramFile();
}

struct RunOptions {
  std::string args;                  // after the program's name
  std::string display = kNoDisplay;  // an env command naming the display, or none
  std::string stdinRedirect;         // instead of the input file, e.g. "<&-" for a closed input
  std::string prefix;                // a command the program runs under, e.g. setpriv
  int timeoutSeconds = 120;
  std::string program = TestedProgram();  // the program file (a copy elsewhere, for instance)
};

// Runs the program with the start folder home/ai and the given input on standard input; its output
// and error streams are kept in files under home.
inline ProgramRun RunAi(const std::filesystem::path& home, const std::string& input, const RunOptions& options = {}) {
  const auto in = home / "stdin.txt", out = home / "stdout.txt", err = home / "stderr.txt";
  std::ofstream(in, std::ios::binary) << input;
  const std::string stdinPart = options.stdinRedirect.empty() ? "< '" + in.string() + "'" : options.stdinRedirect;
  const std::string command = "cd '" + home.string() + "' && " + options.display + " AI_HOME='" + (home / "ai").string() +
                              "' timeout -s KILL " + std::to_string(options.timeoutSeconds) + " " + options.prefix + " '" +
                              options.program + "' " + options.args + " " + stdinPart + " > '" + out.string() + "' 2> '" +
                              err.string() + "'";
  ProgramRun run;
  const int rc = std::system(command.c_str());
  run.status = WIFEXITED(rc) && WEXITSTATUS(rc) != 137 && WEXITSTATUS(rc) != 124 ? WEXITSTATUS(rc) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

// Adds count cells after the last one of the store file, cell n made by make(n), and moves the
// header's last cell number on; returns the first new cell's number.
template <typename Make>
int AppendCells(const std::filesystem::path& store, int count, Make make) {
  std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
  brain::CellBytes bytes{};
  f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  brain::BrainCell header;
  brain::DecodeCell(bytes, header);
  const int first = header.NodeToCell[0] + 1;
  header.NodeToCell[0] += count;
  brain::EncodeCell(header, bytes);
  f.seekp(0);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  f.seekp(std::streamoff(first - 1) * std::streamoff(brain::kCellSize));
  for (int n = first; n < first + count; ++n) {
    brain::EncodeCell(make(n), bytes);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return first;
}

// Adds a cell after the last one of the store file and moves the header's last cell number on;
// returns the new cell's number.
inline int AppendCell(const std::filesystem::path& store, const brain::BrainCell& cell) {
  return AppendCellToStore(store, cell, false);
}

// Adds a keyword cell: typing `word` runs `command`, with `f9` as the file it names.
inline int AppendKeywordCell(const std::filesystem::path& home, const std::string& word, const std::string& command,
                             const std::string& f9) {
  brain::BrainCell cell;
  cell.Translation4 = 9;
  cell.Translation5 = command;
  cell.Translation6 = word;
  cell.Translation9 = f9;
  return AppendCell(home / "data/BrainDatabase.dat", cell);
}

// A cell written at its number in the store file (a reserved cell of the first run's store).
inline void PutCellAt(const std::filesystem::path& store, int n, const brain::BrainCell& cell) {
  std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
  brain::CellBytes bytes{};
  brain::EncodeCell(cell, bytes);
  f.seekp(std::streamoff(n - 1) * std::streamoff(brain::kCellSize));
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Sets the value of a settings record in the start folder aiHome; false when the file does not open.
inline bool SetSettingValue(const std::filesystem::path& aiHome, int record, int value) {
  auto settings = core::SettingsFile::OpenForWriting(aiHome / "data/AiSettings.dat");
  if (!settings) return false;
  core::SettingsRecord r = settings->Read(record);
  r.Value = value;
  settings->Write(record, r);
  return true;
}

// The settings record of the Firewall.
inline constexpr int kFirewallRecord = 12;

}  // namespace program_run

// The device backends of the real program live in modules loaded on first use: a start that only
// answers typed input loads none of their libraries, a device in use loads its module from beside
// the program, and a module that is missing or broken is an absent device, said once, no crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "brain/brain_cell.h"
#include "keywords/http_server.h"
#include "platform/lazy_devices.h"
#include "support/test_ai.h"
#include "support/test_paths.h"

namespace {

using program_run::AppendCell;
using program_run::ProgramRun;
using program_run::RunAi;
using program_run::RunOptions;

// The libraries of the device backends, as their file names begin.
constexpr std::array<const char*, 9> kBackendLibraries{"libcurl", "libSDL2", "libespeak-ng", "libola",
                                                       "librtmidi", "libjack", "libmpg123", "libhidapi",
                                                       "libprotobuf"};

bool IsMidiLibrary(const std::string& name) { return name == "librtmidi" || name == "libjack"; }

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The libraries the dynamic loader reported loading (LD_DEBUG=files), by file name.
std::vector<std::string> LoadedLibraries(const std::string& err) {
  std::vector<std::string> files;
  std::size_t at = 0;
  while ((at = err.find("file=", at)) != std::string::npos) {
    at += 5;
    const std::size_t end = err.find_first_of(" \t\n;", at);
    files.push_back(err.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return files;
}

bool Loaded(const std::vector<std::string>& files, const std::string& name) {
  for (const std::string& f : files)
    if (std::filesystem::path(f).filename().string().starts_with(name)) return true;
  return false;
}

// A start folder whose store has the keyword "getpage": download url into got.html.
void MakeDownloadKeyword(const std::filesystem::path& home, const std::string& url) {
  ASSERT_EQ(RunAi(home, "").status, 0) << "a first run makes the store";
  brain::BrainCell get;
  get.Translation6 = "getpage";
  get.Translation4 = 9;
  get.Translation5 = "DownloadFileInternal";
  get.Translation9 = url;
  get.Translation10 = "got.html";
  AppendCell(home / "ai/data/BrainDatabase.dat", get);
}

TEST(BackendModules, TheProgramNeedsNoDeviceLibrary) {
  const std::string dynamic = CommandOutput(std::string("readelf -d '") + TestProgramFile() + "'");
  ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
  for (const char* library : kBackendLibraries) EXPECT_EQ(dynamic.find(library), std::string::npos) << library;
}

TEST(BackendModules, AnsweringTypedInputLoadsNoDeviceLibrary) {
  TempFolder folder;
  RunOptions options;
  options.prefix = "env LD_DEBUG=files JACK_DEFAULT_SERVER=ai-none-" + std::to_string(::getpid()) +
                   " JACK_NO_START_SERVER=1";
  // MIDI is looked for at start only where it can exist: the JACK server named above never runs
  // (other tests' servers have names of their own), so only an ALSA sequencer could count.
  const bool midiMayExist = ::access("/dev/snd/seq", R_OK | W_OK) == 0;
  const ProgramRun run = RunAi(folder.path(), "dog is a noun\nwhat is dog\n", options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(("\n" + run.out).find("\nDog is a noun.\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("no MIDI device detected -"), std::string::npos);
  const std::vector<std::string> files = LoadedLibraries(run.err);
  ASSERT_FALSE(files.empty()) << "the loader's report is missing";
  for (const char* library : kBackendLibraries) {
    if (midiMayExist && IsMidiLibrary(library)) continue;
    EXPECT_FALSE(Loaded(files, library)) << library;
  }
  EXPECT_FALSE(Loaded(files, "ai_net")) << "no module without a device in use";
}

TEST(BackendModules, ADownloadLoadsTheNetModuleFromBesideTheProgram) {
  TempFolder folder, site;
  std::ofstream(site.path() / "page.html", std::ios::binary) << "<p>Dogs bark.</p>\r\n";
  HttpServer server = HttpServer::Files(site.path());
  ASSERT_NE(server.port(), 0);
  MakeDownloadKeyword(folder.path(), server.Url("/page.html"));
  RunOptions options;
  options.prefix = "env LD_DEBUG=files";
  const ProgramRun run = RunAi(folder.path(), "getpage\n", options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("GET:        download finished...OK code: 0"), std::string::npos) << run.err;
  EXPECT_EQ(program_run::ReadAll(folder.path() / "ai/got.html"), "<p>Dogs bark.</p>\r\n");
  const std::vector<std::string> files = LoadedLibraries(run.err);
  const std::string module = (std::filesystem::path(TestProgramFile()).parent_path() / "ai_net.so").string();
  EXPECT_NE(std::find(files.begin(), files.end(), module), files.end()) << module;
  EXPECT_TRUE(Loaded(files, "libcurl"));
  EXPECT_EQ(run.err.find("Modules:"), std::string::npos) << run.err;
}

// A copy of the program in a folder of its own: without its modules, or with a broken one.
TEST(BackendModules, AMissingOrBrokenModuleIsAnAbsentDeviceSaidOnce) {
  struct Case {
    const char* what;
    const char* moduleBytes;   // nullptr: no module file at all
    const char* why;
  };
  const Case cases[] = {
      {"missing", nullptr, "No such file"},
      {"broken", "not a library", "ai_net.so"},
  };
  TempFolder site;
  std::ofstream(site.path() / "page.html", std::ios::binary) << "<p>Dogs bark.</p>\r\n";
  HttpServer server = HttpServer::Files(site.path());
  ASSERT_NE(server.port(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder, programFolder;
    const std::filesystem::path program = programFolder.path() / "ai";
    std::filesystem::copy_file(TestProgramFile(), program);
    if (c.moduleBytes) std::ofstream(programFolder.path() / "ai_net.so", std::ios::binary) << c.moduleBytes;
    MakeDownloadKeyword(folder.path(), server.Url("/page.html"));
    RunOptions options;
    options.program = program.string();
    const ProgramRun run = RunAi(folder.path(), "getpage\ngetpage\ndog is a noun\nwhat is dog\n", options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("GET:        download finished...ERROR code: 2"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "ai/got.html"));
    const std::string said = "Modules: ai_net not loaded, downloads and FTP uploads fail: ";
    const std::size_t first = run.err.find(said);
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.why, first), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(said, first + 1), std::string::npos) << "said once";
    EXPECT_NE(("\n" + run.out).find("\nDog is a noun.\n"), std::string::npos) << run.out;
  }
}

}  // namespace

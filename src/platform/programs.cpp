/*
 * Launches programs and opens documents as separate processes that the caller does not wait for.
 * Both ways in end in one spawning helper, whose result says whether the process could be started,
 * not how it ended.
 */
#include "platform/programs.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace platform {

namespace {

// Started programs are not waited for; ignoring SIGCHLD lets the system reap them.
bool SpawnDetached(const std::string& file, const std::vector<std::string>& args, bool searchPath) {
  std::vector<std::string> argv_store;
  argv_store.push_back(file);
  argv_store.insert(argv_store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once argv_store is complete: a later push_back could move the strings
  // and leave them dangling.
  for (auto& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);
  signal(SIGCHLD, SIG_IGN);
  pid_t pid = 0;
  const int rc = searchPath ? posix_spawnp(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ)
                            : posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ);
  return rc == 0;
}

}  // namespace

bool SpawnProgramStarter::Start(const std::filesystem::path& program, const std::vector<std::string>& args) {
  return SpawnDetached(program.string(), args, false);
}

bool SpawnProgramStarter::Open(const std::filesystem::path& document) {
  std::error_code ec;
  // A missing document is refused here, because a failure inside xdg-open would come too late for
  // the return value.
  if (!std::filesystem::exists(document, ec)) return false;
  return SpawnDetached("xdg-open", {document.string()}, true);
}

}  // namespace platform

// What the tests' server helpers share: a server program started for one test with its output in a
// log file (run as nobody when the test runs as root, for servers that refuse root or should not have
// it), stopped at the end of the test, the port it says it took read from its log, and a loopback
// port that was free a moment ago.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_server {

inline constexpr uid_t kNobody = 65534;

// Starts program (looked up on PATH) with args, its standard output and error going to log (or to
// /dev/null when log is empty); asNobody switches to user and group nobody first when running as
// root, and then works from the log's folder. The process id, or -1 when it cannot be started.
inline pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& log, bool asNobody = false) {
  const bool drop = asNobody && ::geteuid() == 0;
  const std::string out = log.empty() ? std::string("/dev/null") : log.string();
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    if (drop && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
    // A server works from its own folder (the log's, given to nobody), not from the test's working
    // folder, which nobody may not be allowed to enter (a build under a private home).
    if (drop && ::chdir(log.empty() ? "/" : log.parent_path().c_str()) != 0) ::_exit(4);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Ends a process Start began (SIGTERM) and waits for it; pid is -1 afterwards.
inline void Stop(pid_t& pid) {
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// Gives a folder (and what it holds) to nobody when running as root, for a server run as nobody.
inline void GiveToNobody(const std::filesystem::path& folder) {
  if (::geteuid() != 0) return;
  [[maybe_unused]] int ignored = ::chown(folder.c_str(), kNobody, kNobody);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    ignored = ::chown(entry.path().c_str(), kNobody, kNobody);
}

inline std::string ReadLog(const std::filesystem::path& log) {
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The port a server names in its log (the first group of started), looked for every interval until
// timeout; 0 when it never says.
inline int PortFromLog(const std::filesystem::path& log, const std::regex& started,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10),
                       std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
  for (auto waited = std::chrono::milliseconds(0); waited < timeout; waited += interval) {
    std::this_thread::sleep_for(interval);
    const std::string text = ReadLog(log);
    std::smatch m;
    if (std::regex_search(text, m, started)) return std::stoi(m[1]);
  }
  return 0;
}

// A loopback port that was free a moment ago: connecting to it is refused, and a server may take it.
inline int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

}  // namespace test_server

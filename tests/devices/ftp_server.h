// A pyftpdlib server on 127.0.0.1 for one test: an ephemeral port, a temporary root, one user.
// Started as root, it runs as nobody.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/test_ai.h"

class FtpServer {
 public:
  FtpServer(const std::string& user, const std::string& password) {
    std::filesystem::create_directories(root());
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
      ::chown(folder_.path().c_str(), 65534, 65534);
      ::chown(root().c_str(), 65534, 65534);
    }
    const std::string log = (folder_.path() / "log").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      if (asRoot && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      ::execl("/usr/bin/python3", "python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "0", "-w", "-d",
              root().c_str(), "-u", user.c_str(), "-P", password.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The log names the port the server took.
    const std::regex started(R"(starting FTP server on 127\.0\.0\.1:(\d+))");
    for (int k = 0; k < 100 && port_ == 0; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::ifstream in(log);
      std::stringstream s;
      s << in.rdbuf();
      std::smatch m;
      const std::string text = s.str();
      if (std::regex_search(text, m, started)) port_ = std::stoi(m[1]);
    }
  }
  ~FtpServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int port() const { return port_; }
  std::filesystem::path root() const { return folder_.path() / "root"; }

 private:
  TempFolder folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

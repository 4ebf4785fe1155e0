// A pyftpdlib server on 127.0.0.1 for one test: an ephemeral port, a temporary root, one user.
// Started as root, it runs as nobody.
#pragma once

#include <filesystem>
#include <regex>
#include <string>

#include "support/server_process.h"
#include "support/test_ai.h"

class FtpServer {
 public:
  FtpServer(const std::string& user, const std::string& password) {
    std::filesystem::create_directories(root());
    test_server::GiveToNobody(folder_.path());
    const auto log = folder_.path() / "log";
    pid_ = test_server::Start({"python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "0", "-w", "-d",
                               root().string(), "-u", user, "-P", password},
                              log, true);
    // The log names the port the server took.
    port_ = test_server::PortFromLog(log, std::regex(R"(starting FTP server on 127\.0\.0\.1:(\d+))"),
                                     std::chrono::seconds(10), std::chrono::milliseconds(100));
  }
  ~FtpServer() { test_server::Stop(pid_); }
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int port() const { return port_; }
  std::filesystem::path root() const { return folder_.path() / "root"; }

 private:
  TempFolder folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

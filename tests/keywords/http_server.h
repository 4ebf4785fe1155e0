// HTTP servers on 127.0.0.1 for one test, each on a port the system picks:
// - HttpServer::Files(folder): `python3 -m http.server` serving a folder; it logs every request line;
// - HttpServer::Slow(): a tiny Python server that answers every GET with one byte every 50 ms;
// - SilentServer: a socket that listens and never answers;
// - RefusedPort(): a port nothing listens on.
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

#include "support/test_ai.h"

class HttpServer {
 public:
  static HttpServer Files(const std::filesystem::path& folder) {
    return HttpServer({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder.string()});
  }
  static HttpServer Slow() { return HttpServer({"python3", "-u", "-c", kSlowScript}); }

  HttpServer(HttpServer&& other) noexcept : log_(std::move(other.log_)), pid_(other.pid_), port_(other.port_) {
    other.pid_ = -1;
  }
  ~HttpServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The request lines the server has logged so far ("GET /x HTTP/1.1").
  std::vector<std::string> RequestLines() const {
    std::vector<std::string> out;
    const std::regex request("\"((GET|HEAD|POST) [^\"]*)\"");
    const std::string text = Log();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), request); it != std::sregex_iterator(); ++it)
      out.push_back((*it)[1]);
    return out;
  }

 private:
  static constexpr const char* kSlowScript = R"(
import http.server, time
class Slow(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "100000")
        self.end_headers()
        try:
            for _ in range(100000):
                self.wfile.write(b"a")
                self.wfile.flush()
                time.sleep(0.05)
        except OSError:
            pass
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Slow)
print("Serving HTTP on 127.0.0.1 port %d" % server.server_address[1], flush=True)
server.serve_forever()
)";

  explicit HttpServer(std::vector<std::string> args) {
    log_ = std::make_unique<TempFolder>();
    const std::string log = (log_->path() / "log").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp("python3", argv.data());
      ::_exit(127);
    }
    // The server says which port it took.
    const std::regex started(R"(Serving HTTP on 127\.0\.0\.1 port (\d+))");
    for (int k = 0; k < 200 && port_ == 0; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const std::string text = Log();
      std::smatch m;
      if (std::regex_search(text, m, started)) port_ = std::stoi(m[1]);
    }
  }

  std::string Log() const {
    std::ifstream in(log_->path() / "log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::unique_ptr<TempFolder> log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A server that takes connections and never says a word.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port that was free a moment ago: connecting to it is refused.
inline int RefusedPort() {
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

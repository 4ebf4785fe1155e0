// HTTP servers on 127.0.0.1 for one test, each on a port the system picks:
// - HttpServer::Files(folder): `python3 -m http.server` serving a folder; it logs every request line;
// - HttpServer::Slow(): a tiny Python server that answers every GET with one byte every 50 ms;
// - HttpServer::Hostile(): answers that never end or are too large: /endless sends 64 KB pieces
//   for as long as the client reads (up to 64 MB), /drip one byte every 200 ms for 5 s, /big
//   announces and sends 2 MB;
// - SilentServer: a socket that listens and never answers;
// - RefusedPort(): a port nothing listens on.
#pragma once

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "support/test_ai.h"

class HttpServer {
 public:
  static HttpServer Files(const std::filesystem::path& folder) {
    return HttpServer({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder.string()});
  }
  static HttpServer Slow() { return HttpServer({"python3", "-u", "-c", kSlowScript}); }
  static HttpServer Hostile() { return HttpServer({"python3", "-u", "-c", kHostileScript}); }

  HttpServer(HttpServer&& other) noexcept : log_(std::move(other.log_)), pid_(other.pid_), port_(other.port_) {
    other.pid_ = -1;
  }
  ~HttpServer() { test_server::Stop(pid_); }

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

  static constexpr const char* kHostileScript = R"(
import http.server, time
class Hostile(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    def do_GET(self):
        self.send_response(200)
        try:
            if self.path == "/endless":
                self.end_headers()
                piece = b"e" * 65536
                for _ in range(1024):
                    self.wfile.write(piece)
            elif self.path == "/drip":
                self.send_header("Content-Length", "25")
                self.end_headers()
                for _ in range(25):
                    self.wfile.write(b"d")
                    self.wfile.flush()
                    time.sleep(0.2)
            else:
                self.send_header("Content-Length", str(2 << 20))
                self.end_headers()
                self.wfile.write(b"b" * (2 << 20))
        except OSError:
            pass
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Hostile)
print("Serving HTTP on 127.0.0.1 port %d" % server.server_address[1], flush=True)
server.serve_forever()
)";

  explicit HttpServer(const std::vector<std::string>& args) {
    log_ = std::make_unique<TempFolder>();
    pid_ = test_server::Start(args, log_->path() / "log");
    // The server says which port it took.
    port_ = test_server::PortFromLog(log_->path() / "log", std::regex(R"(Serving HTTP on 127\.0\.0\.1 port (\d+))"));
  }

  std::string Log() const { return test_server::ReadLog(log_->path() / "log"); }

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
inline int RefusedPort() { return test_server::FreeLoopbackPort(); }

// Starting programs and opening documents. Programs are started directly with an argument list,
// never through a shell command line, so no text can change what is run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts the program with its arguments and does not wait; false when it could not be started.
  virtual bool Start(const std::filesystem::path& program, const std::vector<std::string>& args) = 0;
  // Opens a document with the program registered for its type; does not wait.
  virtual bool Open(const std::filesystem::path& document) = 0;
};

// Starts nothing and remembers what it was asked for (headless backend, tests).
class RecordingProgramStarter final : public ProgramStarter {
 public:
  struct Request {
    std::filesystem::path path;
    std::vector<std::string> args;
    bool open = false;   // true: Open, false: Start
  };
  bool Start(const std::filesystem::path& program, const std::vector<std::string>& args) override {
    requests.push_back({program, args, false});
    return true;
  }
  bool Open(const std::filesystem::path& document) override {
    requests.push_back({document, {}, true});
    return true;
  }
  std::vector<Request> requests;
};

// Starts real processes with posix_spawn; documents open through xdg-open.
class SpawnProgramStarter final : public ProgramStarter {
 public:
  bool Start(const std::filesystem::path& program, const std::vector<std::string>& args) override;
  bool Open(const std::filesystem::path& document) override;
};

}  // namespace platform

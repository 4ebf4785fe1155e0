// The headless backend's file operations: copies and deletes are recorded and carried out on the
// real files.
#pragma once

#include <string>
#include <vector>

#include "platform/system_commands.h"

namespace platform {

class RecordingSystemCommands final : public SystemCommands {
 public:
  struct Call {
    std::string what;                // "copy", "delete"
    std::vector<std::string> args;   // from, to; the path
  };

  bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite) override {
    calls.push_back({"copy", {from.string(), to.string()}});
    return failCopies ? false : real_.CopyFile(from, to, overwrite);
  }
  bool DeleteFile(const std::filesystem::path& path) override {
    calls.push_back({"delete", {path.string()}});
    return real_.DeleteFile(path);
  }

  std::vector<Call> calls;
  bool failCopies = false;   // tests make every copy fail

 private:
  LinuxSystemCommands real_;
};

}  // namespace platform

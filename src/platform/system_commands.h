// The file copy and delete that cells may ask for (programs and documents: platform/programs.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class SystemCommands {
 public:
  virtual ~SystemCommands() = default;
  // Copies a regular file; refuses an existing destination unless overwrite is true.
  virtual bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite) = 0;
  virtual bool DeleteFile(const std::filesystem::path& path) = 0;
};

// The real file operations of this machine.
class LinuxSystemCommands : public SystemCommands {
 public:
  bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite) override;
  bool DeleteFile(const std::filesystem::path& path) override;
};

// One shared instance for backends that use the real services.
SystemCommands& LinuxSystemCommandsInstance();

}  // namespace platform

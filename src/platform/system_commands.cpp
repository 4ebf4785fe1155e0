/*
 * Copies and deletes single files, reporting a failed file operation as false through error codes
 * instead of exceptions.
 */
#include "platform/system_commands.h"

#include <system_error>

namespace platform {

bool LinuxSystemCommands::CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(from, ec)) return false;
  if (!overwrite && std::filesystem::exists(to, ec)) return false;
  const auto option =
      overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
  // Without overwrite, copy_file itself still refuses an existing destination, so one created
  // after the check above is not replaced.
  return std::filesystem::copy_file(from, to, option, ec) && !ec;
}

bool LinuxSystemCommands::DeleteFile(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so deleting a link removes the link and leaves its
  // target; directories and missing paths are refused.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) &&
      !std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
    return false;
  return std::filesystem::remove(path, ec) && !ec;
}

SystemCommands& LinuxSystemCommandsInstance() {
  static LinuxSystemCommands instance;
  return instance;
}

}  // namespace platform

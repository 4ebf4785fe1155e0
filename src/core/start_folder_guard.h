// The folders of a start folder that are links leading outside it. With the Firewall on, such a
// folder (a `weights/`, `help/` or `image/` that points elsewhere) is outside the start folder:
// no file of the Ai is written through it. With the Firewall off it is used as it stands.
//
// Each Ai holds a StartFolderGuard for its start folder; the writers of core/output_file.h and
// core/unchanged_file.h ask WriteThroughOutsideFolder before they make or open a file, and the
// readers of core/input_file.h ask ReadThroughOutsideLink, so no caller has to remember it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ai_text {

// Registers a start folder while it lives; `firewall` is read at every write (1: on).
class StartFolderGuard {
 public:
  StartFolderGuard(const std::filesystem::path& home, const std::uint8_t& firewall);
  ~StartFolderGuard();
  StartFolderGuard(const StartFolderGuard&) = delete;
  StartFolderGuard& operator=(const StartFolderGuard&) = delete;

 private:
  int id_;
};

// True (errno EXDEV) when path lies in a start folder whose Firewall is on, below a folder of it
// that is a link leading outside the start folder.
bool WriteThroughOutsideFolder(const std::filesystem::path& path);

// True (errno EXDEV) when path lies in a start folder whose Firewall is on and its own name is a
// link leading outside the start folder: the readers of core/input_file.h open no such file, so a
// link planted at one of the Ai's own names (its settings, the backup's side file, the sort list,
// an index) does not make it read a file outside.
bool ReadThroughOutsideLink(const std::filesystem::path& path);

// The folders directly in home that are links leading outside it ("weights/", "image/").
std::vector<std::string> OutsideFolders(const std::filesystem::path& home);

}  // namespace ai_text

#include "core/start_folder_guard.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace ai_text {

namespace fs = std::filesystem;

namespace {

struct Guarded {
  int id;
  fs::path home;   // absolute, as the Ai names it
  fs::path real;   // every link resolved
  const std::uint8_t* firewall;
};

// The start folders of the Ais of this process (tests run several); a download thread writes too.
std::mutex& GuardLock() {
  static std::mutex lock;
  return lock;
}
std::vector<Guarded>& GuardList() {
  static std::vector<Guarded> list;
  return list;
}

bool Within(const fs::path& path, const fs::path& folder) {
  const fs::path rel = path.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

// True when the folder `at` is a link whose target lies outside real.
bool LinkLeadsOutside(const fs::path& at, const fs::path& real) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(at, ec))) return false;
  const fs::path target = fs::weakly_canonical(at, ec);
  return ec || !Within(target, real) || target == real;
}

}  // namespace

StartFolderGuard::StartFolderGuard(const fs::path& home, const std::uint8_t& firewall) {
  std::error_code ec;
  fs::path whole = fs::absolute(home, ec).lexically_normal();
  if (!whole.has_filename()) whole = whole.parent_path();
  fs::path real = fs::weakly_canonical(whole, ec);
  if (ec) real = whole;
  std::lock_guard lock(GuardLock());
  static int next = 0;
  id_ = ++next;
  GuardList().push_back({id_, std::move(whole), std::move(real), &firewall});
}

StartFolderGuard::~StartFolderGuard() {
  std::lock_guard lock(GuardLock());
  auto& list = GuardList();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Guarded& g) { return g.id == id_; }), list.end());
}

namespace {

// True (errno EXDEV) when path lies in a start folder whose Firewall is on and leads(guard, path)
// finds a link leading outside it; path is made absolute first.
template <typename Leads>
bool LeadsOutsideGuarded(const fs::path& path, Leads leads) {
  std::error_code ec;
  const fs::path whole = fs::absolute(path, ec).lexically_normal();
  if (ec) return false;
  std::lock_guard lock(GuardLock());
  for (const Guarded& g : GuardList()) {
    if (*g.firewall != 1 || !Within(whole, g.home)) continue;
    if (leads(g, whole)) {
      errno = EXDEV;
      return true;
    }
  }
  return false;
}

}  // namespace

bool WriteThroughOutsideFolder(const fs::path& path) {
  return LeadsOutsideGuarded(path, [](const Guarded& g, const fs::path& whole) {
    // Every folder between the start folder and the file's own name.
    const fs::path rel = whole.lexically_relative(g.home);
    fs::path at = g.home;
    for (auto part = rel.begin(); part != rel.end() && std::next(part) != rel.end(); ++part) {
      at /= *part;
      if (LinkLeadsOutside(at, g.real)) return true;
    }
    return false;
  });
}

bool ReadThroughOutsideLink(const fs::path& path) {
  return LeadsOutsideGuarded(path,
                             [](const Guarded& g, const fs::path& whole) { return LinkLeadsOutside(whole, g.real); });
}

std::vector<std::string> OutsideFolders(const fs::path& home) {
  std::vector<std::string> found;
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(home, ec);
  if (ec) return found;
  for (fs::directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_symlink(typeError) && fs::is_directory(it->path(), typeError) && LinkLeadsOutside(it->path(), real))
      found.push_back(it->path().filename().string() + "/");
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace ai_text

#include "core/ai.h"

#include <algorithm>

#include "core/status_line.h"

std::filesystem::path HomePath(const Ai& ai, std::string_view relative) {
  std::string rel(relative);
  std::replace(rel.begin(), rel.end(), '\\', '/');
  return ai.home / rel;
}

std::filesystem::path FieldPath(const Ai& ai, std::string_view name) {
  const std::filesystem::path p{std::string(name)};
  return p.is_absolute() ? p : HomePath(ai, name);
}

namespace {

// The path the system would reach: every link resolved, dangling ones and those in missing
// folders included (a write through a dangling link creates its target), "." and ".." taken as
// the system takes them. Empty for a loop of links.
std::filesystem::path ResolvedPath(const std::filesystem::path& path, int& hops) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path whole = fs::absolute(path, ec);
  if (ec) return {};
  fs::path out = whole.root_path();
  for (const fs::path& part : whole.relative_path()) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      out = out.parent_path();
      continue;
    }
    fs::path next = out / part;
    if (fs::is_symlink(fs::symlink_status(next, ec))) {
      if (++hops > 40) return {};
      const fs::path target = fs::read_symlink(next, ec);
      if (ec) return {};
      next = ResolvedPath(target.is_absolute() ? target : out / target, hops);
      if (next.empty()) return {};
    }
    out = std::move(next);
  }
  return out;
}

}  // namespace

namespace {

// Where path lies from the start folder once resolved: empty when it cannot be told.
std::filesystem::path FromStartFolder(const Ai& ai, const std::filesystem::path& path) {
  int hops = 0;
  const std::filesystem::path home = ResolvedPath(ai.home, hops);
  hops = 0;
  const std::filesystem::path target = ResolvedPath(path, hops);
  if (home.empty() || target.empty()) return {};
  return target.lexically_relative(home);
}

}  // namespace

bool InsideStartFolder(const Ai& ai, const std::filesystem::path& path) {
  const std::filesystem::path rel = FromStartFolder(ai, path);
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

bool StartFolderOrInside(const Ai& ai, const std::filesystem::path& path) {
  const std::filesystem::path rel = FromStartFolder(ai, path);
  return !rel.empty() && *rel.begin() != "..";
}

void Trace(Ai& ai, std::string_view text) {
  if (!Tracing(ai)) return;
  ai.platform.debug().Write("[Ai " + ai.shell.AiName + "] " +
                            (core::HoldsPasswordField(text) ? core::HideSecrets(text) : std::string(text)));
}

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

bool InsideStartFolder(const Ai& ai, const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path home = fs::weakly_canonical(ai.home, ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(path, ec);
  if (ec) return false;
  const fs::path rel = target.lexically_relative(home);
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

void Trace(Ai& ai, std::string_view text) {
  if (!Tracing(ai)) return;
  ai.platform.debug().Write("[Ai " + ai.shell.AiName + "] " + core::HideSecrets(ai, text));
}

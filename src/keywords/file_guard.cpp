#include "keywords/file_guard.h"

#include "engine/activation.h"

namespace keywords {

bool FileAllowed(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command) {
  if (ai.shell.Firewall != 1 || InsideStartFolder(ai, path)) return true;
  engine::RefuseOutsideFile(ai, name, command);
  return false;
}

bool FileAllowed(Ai& ai, std::string_view name, std::string_view command) {
  return FileAllowed(ai, FieldPath(ai, name), name, command);
}

}  // namespace keywords

/*
 * Asks the Firewall before a file named by a cell is opened or written, and goes on only if the
 * answer is yes. The forms that take just a name resolve it with FieldPath and pass both on, so a
 * refusal can show the name as the cell gives it.
 */
#include "keywords/file_guard.h"

#include "core/text_file.h"
#include "engine/activation.h"

namespace keywords {

bool FileAllowed(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command) {
  // The folder test runs only while Firewall is exactly 1; any other value lets every path
  // through.
  if (ai.shell.Firewall != 1 || InsideStartFolder(ai, path)) return true;
  engine::RefuseOutsideFile(ai, name, command);
  return false;
}

bool FileAllowed(Ai& ai, std::string_view name, std::string_view command) {
  return FileAllowed(ai, FieldPath(ai, name), name, command);
}

bool OpenNamedOutput(Ai& ai, ai_text::OutFile& out, const std::filesystem::path& path, std::string_view name,
                     std::string_view command, ai_text::WriteMode mode) {
  if (!FileAllowed(ai, path, name, command)) return false;
  return out.open(path, mode, ai_text::FollowLink::kYes);
}

bool OpenNamedOutput(Ai& ai, ai_text::OutFile& out, std::string_view name, std::string_view command,
                     ai_text::WriteMode mode) {
  return OpenNamedOutput(ai, out, FieldPath(ai, name), name, command, mode);
}

bool WriteNamedLines(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command,
                     const std::vector<std::string>& lines, bool append) {
  return FileAllowed(ai, path, name, command) && ai_text::WriteLines(path, lines, append, true);
}

}  // namespace keywords

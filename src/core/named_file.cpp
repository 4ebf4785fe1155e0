/*
 * Puts the Firewall's question in front of reads and writes of files that commands name. The
 * overloads that take only a name turn it into a path with FieldPath and pass both on: the path is
 * what is checked and opened, the name is what a refusal shows. A refusal goes through
 * RefuseOutsideFile to the status line and the log, and the file is then not opened. The size and
 * line bounds come after that question, from the ai_text readers or from OpenNamedInput itself.
 */
#include "core/named_file.h"

#include "core/bounded_read.h"
#include "core/start_folder_guard.h"
#include "core/status_line.h"
#include "core/text_file.h"

namespace core {

// Shows the text through ScroleWords and logs the same text through LogFields[3]. Both are shared
// state of the shell, so each is filled just before the call that follows it, and the log field is
// emptied afterwards so that the refusal does not stay in it.
void RefuseOutsideFile(Ai& ai, std::string_view name, std::string_view command) {
  auto& sh = ai.shell;
  const std::string text = "Error..file outside the start folder refused: " + std::string(name) +
                           " call from: " + std::string(command);
  sh.ScroleWords = text;
  Scrole(ai);
  sh.LogFields[3] = text;
  PutToLog(ai);
  sh.LogFields[3].clear();
}

bool FileAllowed(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command) {
  // Only the value 1 turns the check on; with any other value the path is not looked at.
  if (ai.shell.Firewall != 1 || InsideStartFolder(ai, path)) return true;
  RefuseOutsideFile(ai, name, command);
  return false;
}

bool FileAllowed(Ai& ai, std::string_view name, std::string_view command) {
  return FileAllowed(ai, FieldPath(ai, name), name, command);
}

bool FolderAllowed(Ai& ai, const std::filesystem::path& folder, std::string_view name, std::string_view command) {
  // Differs from FileAllowed only in the test, which also accepts the start folder itself.
  if (ai.shell.Firewall != 1 || StartFolderOrInside(ai, folder)) return true;
  RefuseOutsideFile(ai, name, command);
  return false;
}

namespace {

// The Firewall's question for a read, with what it said kept for the caller that asks.
bool ReadAllowed(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command,
                 bool* refused) {
  const bool allowed = FileAllowed(ai, path, name, command);
  // Written on both outcomes, so the caller need not set it beforehand. It is settled before the
  // file is opened: a false result with *refused false means that the file did not open or was too
  // large.
  if (refused != nullptr) *refused = !allowed;
  return allowed;
}

}  // namespace

bool OpenNamedInput(Ai& ai, ai_text::InFile& in, const std::filesystem::path& path, std::string_view name,
                    std::string_view command, ai_text::FileKind kind, bool* refused) {
  if (!ReadAllowed(ai, path, name, command, refused)) return false;
  if (!in.open(path)) return false;
  // A file of exactly the bound passes: for kTrainingPairs 1048576 bytes open and 1048577 are
  // refused. The size is the one taken at opening, so later growth is not seen here.
  if (in.size() <= ai_text::BoundOf(kind).mostBytes) return true;
  ai_text::ScroleTooLarge(ai, name);
  // A caller that tests the stream instead of the result then sees a failure too, and reads from
  // it give nothing.
  in.setstate(std::ios::failbit);
  return false;
}

bool OpenNamedInput(Ai& ai, ai_text::InFile& in, std::string_view name, std::string_view command,
                    ai_text::FileKind kind, bool* refused) {
  return OpenNamedInput(ai, in, FieldPath(ai, name), name, command, kind, refused);
}

std::optional<std::vector<std::string>> ReadNamedLines(Ai& ai, const std::filesystem::path& path,
                                                       std::string_view name, std::string_view command,
                                                       ai_text::FileKind kind, bool* refused) {
  if (!ReadAllowed(ai, path, name, command, refused)) return std::nullopt;
  // An empty result from here leaves *refused false, which tells it apart from a Firewall refusal.
  return ai_text::ReadLines(ai, path, kind);
}

std::optional<std::vector<std::string>> ReadNamedLines(Ai& ai, std::string_view name, std::string_view command,
                                                       ai_text::FileKind kind, bool* refused) {
  return ReadNamedLines(ai, FieldPath(ai, name), name, command, kind, refused);
}

std::optional<ai_text::ReadResult> ForEachNamedLine(Ai& ai, const std::filesystem::path& path, std::string_view name,
                                                    std::string_view command, ai_text::FileKind kind,
                                                    const ai_text::LineTake& take) {
  // The empty optional stands for a refusal alone; a file that does not open comes back as a
  // ReadResult.
  if (!FileAllowed(ai, path, name, command)) return std::nullopt;
  return ai_text::SayWhenTooLarge(ai, ai_text::ForEachLine(path, kind, take), path);
}

std::optional<ai_text::ReadResult> ForEachNamedLine(Ai& ai, std::string_view name, std::string_view command,
                                                    ai_text::FileKind kind, const ai_text::LineTake& take) {
  return ForEachNamedLine(ai, FieldPath(ai, name), name, command, kind, take);
}

std::optional<std::filesystem::path> CheckedNamedPath(Ai& ai, std::string_view name, std::string_view command) {
  std::filesystem::path path = FieldPath(ai, name);
  if (!FileAllowed(ai, path, name, command)) return std::nullopt;
  // Hands back the very path that was checked, so the caller has no need to build it from the name
  // a second time.
  return path;
}

bool OpenNamedOutput(Ai& ai, ai_text::OutFile& out, const std::filesystem::path& path, std::string_view name,
                     std::string_view command, ai_text::WriteMode mode) {
  if (!FileAllowed(ai, path, name, command)) return false;
  // OutFile refuses a link at the name by default, so following one has to be asked for here.
  return out.open(path, mode, ai_text::FollowLink::kYes);
}

bool OpenNamedOutput(Ai& ai, ai_text::OutFile& out, std::string_view name, std::string_view command,
                     ai_text::WriteMode mode) {
  return OpenNamedOutput(ai, out, FieldPath(ai, name), name, command, mode);
}

bool WriteNamedLines(Ai& ai, const std::filesystem::path& path, std::string_view name, std::string_view command,
                     const std::vector<std::string>& lines, bool append) {
  // The && keeps WriteLines from running, and so from touching the file, after a refusal.
  return FileAllowed(ai, path, name, command) && ai_text::WriteLines(path, lines, append, true);
}

void TellOutsideFolders(Ai& ai) {
  if (ai.shell.Firewall != 1) return;
  const std::vector<std::string> folders = ai_text::OutsideFolders(ai.home);
  if (folders.empty()) return;
  std::string list;
  // Joins the names with single spaces, so that folders a and b give "a b" and one refusal covers
  // them all.
  for (const std::string& folder : folders) list += (list.empty() ? "" : " ") + folder;
  RefuseOutsideFile(ai, list, "start folder: links to folders outside, nothing is written there");
}

}  // namespace core

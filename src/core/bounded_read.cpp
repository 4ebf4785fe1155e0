/*
 * Reports files refused for their size: ReadLines passes the outcome of the plain reader through
 * SayWhenTooLarge, which writes a status line and log entry only for kTooLarge.
 */
#include "core/bounded_read.h"

#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"

namespace ai_text {

void ScroleTooLarge(Ai& ai, std::string_view name) {
  auto& sh = ai.shell;
  sh.ScroleWords = Cut254("FILE:       too large to read, refused: " + std::string(name));
  Scrole(ai);
  sh.LogFields[3] = sh.ScroleWords;
  PutToLog(ai);
  // Emptied once logged, since the field would otherwise still hold this refusal at the next
  // PutToLog.
  sh.LogFields[3].clear();
}

ReadResult SayWhenTooLarge(Ai& ai, ReadResult result, const std::filesystem::path& path) {
  if (result == ReadResult::kTooLarge) ScroleTooLarge(ai, path.string());
  return result;
}

std::optional<std::vector<std::string>> ReadLines(Ai& ai, const std::filesystem::path& path, FileKind kind) {
  ReadResult result = ReadResult::kRead;
  auto lines = ReadLines(path, kind, &result);
  SayWhenTooLarge(ai, result, path);
  return lines;
}

}  // namespace ai_text

/*
 * Reads and writes whole text files as vectors of lines, leaving opening, size limits and
 * replacement to the input and output file helpers.
 */
#include "core/text_file.h"

#include "core/input_file.h"
#include "core/output_file.h"

namespace ai_text {

// Lines gathered before a read fails are dropped, so the caller gets a complete vector or nothing;
// `result`, when given, is set in both cases.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path, FileKind kind,
                                                  ReadResult* result) {
  std::vector<std::string> lines;
  const ReadResult read = ForEachLine(path, kind, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  if (result) *result = read;
  if (read != ReadResult::kRead) return std::nullopt;
  return lines;
}

bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, bool append,
                bool followLink) {
  OutFile out(path, append ? WriteMode::kAppend : WriteMode::kTruncate, followLink ? FollowLink::kYes : FollowLink::kNo);
  if (!out.is_open()) return false;
  for (const auto& line : lines) out << line << "\r\n";
  // No line is checked as it is written; the outcome of closing is what the caller learns.
  return out.close();
}

bool AppendLine(const std::filesystem::path& path, std::string_view line) {
  return WriteLines(path, {std::string(line)}, true);
}

bool ReplaceLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  return ReplaceFile(path, [&lines](std::ostream& out) {
    for (const auto& line : lines) out << line << "\r\n";
    return true;
  });
}

}  // namespace ai_text

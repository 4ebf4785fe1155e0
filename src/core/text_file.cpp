#include "core/text_file.h"

#include "core/input_file.h"
#include "core/output_file.h"

namespace ai_text {

std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path) {
  const auto read = ReadWholeFile(path);
  if (!read) return std::nullopt;
  const std::string& all = *read;
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, bool append,
                bool followLink) {
  OutFile out(path, append ? WriteMode::kAppend : WriteMode::kTruncate, followLink ? FollowLink::kYes : FollowLink::kNo);
  if (!out.is_open()) return false;
  for (const auto& line : lines) out << line << "\r\n";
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

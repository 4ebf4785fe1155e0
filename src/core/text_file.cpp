#include "core/text_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace ai_text {

std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

bool WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines, bool append) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) return false;
  for (const auto& line : lines) out << line << "\r\n";
  out.flush();
  return bool(out);
}

bool AppendLine(const std::filesystem::path& path, std::string_view line) {
  return WriteLines(path, {std::string(line)}, true);
}

bool ReplaceLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::filesystem::path work = path;
  work += "~";
  std::error_code ec;
  if (!WriteLines(work, lines)) {
    std::filesystem::remove(work, ec);
    return false;
  }
  std::filesystem::rename(work, path, ec);
  if (!ec) return true;
  std::filesystem::remove(work, ec);
  return false;
}

}  // namespace ai_text

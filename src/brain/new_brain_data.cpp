#include "brain/new_brain_data.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/unchanged_file.h"

namespace brain {

using ai_text::NumText;

namespace {

std::int32_t IntValue(const BrainCell& cell, int k) {
  switch (k) {
    case 1: return cell.Translation1;
    case 2: return cell.Translation2;
    case 3: return cell.Translation3;
    default: return cell.Translation4;
  }
}

}  // namespace

std::vector<std::string> CellBlockLines(int n, const BrainCell& cell) {
  std::vector<std::string> lines;
  lines.reserve(kBlockLines.size() + 1);
  lines.push_back(std::string(kBlockEntryTag) + NumText(n));
  for (const BlockLine& line : kBlockLines) {
    if (line.intField != 0)
      lines.push_back(std::string(line.tag) + NumText(IntValue(cell, line.intField)));
    else
      lines.push_back(std::string(line.tag) + (cell.*line.textField).str());
  }
  return lines;
}

namespace {

// Adds the number as NumText writes it: a blank where the sign would be when it is not negative.
void AppendNumText(std::string& text, std::int64_t n) {
  char digits[24];
  digits[0] = ' ';
  char* const from = n < 0 ? digits + 1 : digits;
  char* const end = std::to_chars(digits + 1, digits + sizeof digits, n).ptr;
  text.append(from, end);
}

}  // namespace

std::string CellBlockText(int n, const BrainCell& cell) {
  std::string text;
  text.reserve(512);
  text += kBlockEntryTag;
  AppendNumText(text, n);
  text += "\r\n";
  for (const BlockLine& line : kBlockLines) {
    text += line.tag;
    if (line.intField != 0)
      AppendNumText(text, IntValue(cell, line.intField));
    else
      text += (cell.*line.textField).view();
    text += "\r\n";
  }
  return text;
}

namespace {

// data/NewBrainData.txt under the start folder, made once for a start folder: a new cell is
// logged there every time.
const std::filesystem::path& NewBrainDataPath(const Ai& ai) {
  static thread_local std::string home;
  static thread_local std::filesystem::path path;
  if (path.empty() || home != ai.home.native()) {
    path = HomePath(ai, "data/NewBrainData.txt");
    home = ai.home.native();
  }
  return path;
}

}  // namespace

void NewTFToText(Ai& ai, std::string_view path, std::string_view mode) {
  Trace(ai, "NewTFToText");
  std::filesystem::path given;
  if (!path.empty()) given = FieldPath(ai, path);
  const std::filesystem::path& name = path.empty() ? NewBrainDataPath(ai) : given;
  const bool append = mode.empty() || mode.front() != 'w';
  // Appended once per taught cell: the file stays open.
  const bool written = append ? ai_text::AppendToFile(name, CellBlockText(ai.brain.NNECellNumber, ai.brain.NNExpandedFields))
                              : ai_text::WriteLines(name, CellBlockLines(ai.brain.NNECellNumber, ai.brain.NNExpandedFields));
  ai.shell.ScroleWords.assign(written ? "OUT:        writing cell data to file: " : "OUT:        problem writing file: ")
      .append(name.native());
  Scrole(ai);
}

}  // namespace brain

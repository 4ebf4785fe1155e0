#include "brain/new_brain_data.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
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

char* Put(char* to, std::string_view text) {
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

// The longest block: every line its longest tag, a whole field or the longest number, and CR LF.
constexpr std::size_t kMostTag = 8;
constexpr std::size_t kMostBlockBytes = (kBlockLines.size() + 1) * (kMostTag + kTextSize + 2);
static_assert(kBlockEntryTag.size() <= kMostTag && [] {
  for (const BlockLine& line : kBlockLines)
    if (line.tag.size() > kMostTag) return false;
  return true;
}());

// The block of cell n put at `to`, which has room for kMostBlockBytes; returns its end.
char* PutCellBlock(char* to, int n, const BrainCell& cell) {
  char* at = Put(to, kBlockEntryTag);
  at = ai_text::PutNumText(at, n);
  at = Put(at, "\r\n");
  for (const BlockLine& line : kBlockLines) {
    at = Put(at, line.tag);
    at = line.intField != 0 ? ai_text::PutNumText(at, IntValue(cell, line.intField)) : Put(at, (cell.*line.textField).view());
    at = Put(at, "\r\n");
  }
  return at;
}

}  // namespace

std::string CellBlockText(int n, const BrainCell& cell) {
  // Made in a buffer of the longest block and copied out once.
  char block[kMostBlockBytes];
  return std::string(block, PutCellBlock(block, n, cell));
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
  // Appended once per taught cell (the file stays open), from a buffer of the longest block.
  bool written = false;
  if (append) {
    char block[kMostBlockBytes];
    const char* end = PutCellBlock(block, ai.brain.NNECellNumber, ai.brain.NNExpandedFields);
    written = ai_text::AppendToFile(name, std::string_view(block, std::size_t(end - block)));
  } else {
    written = ai_text::WriteLines(name, CellBlockLines(ai.brain.NNECellNumber, ai.brain.NNExpandedFields));
  }
  ai.shell.ScroleWords.assign(written ? "OUT:        writing cell data to file: " : "OUT:        problem writing file: ")
      .append(name.native());
  Scrole(ai);
}

}  // namespace brain

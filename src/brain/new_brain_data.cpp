#include "brain/new_brain_data.h"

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

void NewTFToText(Ai& ai, std::string_view path, std::string_view mode) {
  Trace(ai, "NewTFToText");
  const std::string name = path.empty() ? HomePath(ai, "data/NewBrainData.txt").string() : FieldPath(ai, path).string();
  const bool append = mode.empty() || mode.front() != 'w';
  const std::vector<std::string> lines = CellBlockLines(ai.brain.NNECellNumber, ai.brain.NNExpandedFields);
  // Appended once per taught cell: the file stays open.
  const bool written =
      append ? ai_text::AppendToFile(name, ai_text::CrLfText(lines)) : ai_text::WriteLines(name, lines);
  ai.shell.ScroleWords =
      (written ? "OUT:        writing cell data to file: " : "OUT:        problem writing file: ") + name;
  Scrole(ai);
}

}  // namespace brain

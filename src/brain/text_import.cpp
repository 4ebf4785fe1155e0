#include "brain/text_import.h"

#include <array>
#include <cstdint>
#include <limits>

#include "brain/brain_file.h"
#include "brain/new_brain_data.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/bounded_read.h"

namespace brain {

namespace {

// The block's last line: the cell is written after it.
constexpr std::string_view kLastTag = kBlockLines.back().tag;

bool StartsWith(std::string_view line, std::string_view tag) { return line.substr(0, tag.size()) == tag; }

void Status(Ai& ai, const std::string& text) {
  ai.shell.ScroleWords = text;
  Scrole(ai);
}

}  // namespace

int ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return int(value);
}

void UpdateBrain(Ai& ai, std::string& path) {
  if (path.empty()) path = HomePath(ai, "data/NewBrainData.txt").string();
  const std::filesystem::path file = FieldPath(ai, path);
  ReadCell(ai, kHeaderCell);
  int last = ai.brain.NNExpandedFields.NodeToCell[0];
  auto& c = ai.brain.NNExpandedFields;
  int n = 0;   // the cell of the block being read; 0 while there is none to write
  // The blocks are read a line at a time; a line longer than a tag and a field is cut there.
  const ai_text::ReadResult read = ai_text::ForEachLine(file, ai_text::FileKind::kCellBlocks, [&](std::string_view l) {
    if (l.empty()) return true;
    if (StartsWith(l, kBlockEntryTag)) {
      n = ReadNumber(l.substr(kBlockEntryTag.size()));
      if (n < 2 || n > last + 1) {
        Status(ai, "TBD:        cell number refused:" + ai_text::NumText(n));
        n = 0;
        return true;
      }
      ReadCell(ai, n);
      return true;
    }
    for (const BlockLine& tag : kBlockLines) {
      if (!StartsWith(l, tag.tag)) continue;
      const std::string_view value = l.substr(tag.tag.size());
      if (tag.intField != 0) {
        c.IntField(tag.intField) = ReadNumber(value);
      } else {
        c.*tag.textField = value;
      }
      if (tag.tag == kLastTag && n > 1) {
        // The header takes in a new last cell only once that cell is in the file.
        if (WriteCell(ai, n) && n == last + 1) {
          // The block added a cell after the last: the header takes it in, then the block's cell
          // goes back into the buffer for a following block without an entry line.
          last = n;
          ReadCell(ai, kHeaderCell);
          c.NodeToCell[0] = last;
          WriteCell(ai, kHeaderCell);
          ai.brain.BDLastEntry = last;
          ReadCell(ai, n);
        }
      }
      break;
    }
    return true;
  });
  if (read == ai_text::ReadResult::kTooLarge) {
    ai_text::ScroleTooLarge(ai, path);
    return;
  }
  if (read == ai_text::ReadResult::kNotOpened) {
    Status(ai, "TBD:        problem reading file: " + path);
    return;
  }
  Status(ai, "TBD:        writing to Brain data from: " + path);
}

}  // namespace brain

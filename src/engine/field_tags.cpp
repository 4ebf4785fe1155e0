#include "engine/field_tags.h"

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "brain/brain_file.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"
#include "engine/tag_arguments.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/named_file.h"
#include "core/text_file.h"

namespace engine {

using ai_text::Contains;
using ai_text::Cut254;

namespace {

brain::BrainCell& Buffer(Ai& ai) { return ai.brain.NNExpandedFields; }
std::string& ToPrint(Ai& ai) { return ai.pipeline.ToPrint; }
const std::string& Tag(Ai& ai) { return ai.engine.NNETagStr01; }
void ReadCurrent(Ai& ai) { brain::ReadCell(ai, ai.engine.ProcessCellNumber); }

// The cell a tag names: its number, or the look-up target cell when the number is 0. Returns 0
// when there is no cell to read: 1 and below read nothing, and a number outside the store is
// refused with a notice and a log entry.
int NamedCell(Ai& ai, std::size_t position, std::string_view callerName) {
  int n = TagNumber(Tag(ai), position);
  if (n == 0 && ai.engine.ToPrintTargetCell > 1) n = ai.engine.ToPrintTargetCell;
  if (n < 0 || n > ai.brain.BDLastEntry) {
    RefuseCellNumber(ai, n, callerName);
    return 0;
  }
  return n > 1 ? n : 0;
}

template <int Field, std::size_t Position>
std::string FieldOfCell(Ai& ai) {
  const int n = NamedCell(ai, Position, "NNETagsF" + std::to_string(Field) + "Cell");
  if (n == 0) return std::string();
  // The field is read where the record lies; the buffer is then read again from the current
  // cell, as after reading the named cell into it (a cell that cannot be read leaves the buffer's
  // own field to be taken).
  brain::CellFields named;
  std::string text = named.Read(ai, n) ? std::string(named.Text(brain::offset::Translation(Field)))
                                       : Buffer(ai).TextFieldF(Field).str();
  ReadCurrent(ai);
  return text;
}

// The field markers of "<toprint-...>", in the order they are applied.
struct FieldMarker {
  std::string_view marker;
  int field;   // 1..4 numbers, 7..12 texts, 0 the input code
};
constexpr FieldMarker kToPrintMarkers[] = {
    {"f01", 1}, {"f02", 2}, {"f03", 3}, {"f04", 4}, {"f7", 7},   {"f8", 8},
    {"f9", 9},  {"f10", 10}, {"f11", 11}, {"f12", 12}, {"i", 0},
};

}  // namespace

std::string NNETagsF7Cell(Ai& ai) { return FieldOfCell<7, 10>(ai); }
std::string NNETagsF8Cell(Ai& ai) { return FieldOfCell<8, 10>(ai); }
std::string NNETagsF9Cell(Ai& ai) { return FieldOfCell<9, 10>(ai); }
std::string NNETagsF10Cell(Ai& ai) { return FieldOfCell<10, 11>(ai); }
std::string NNETagsF11Cell(Ai& ai) { return FieldOfCell<11, 11>(ai); }
std::string NNETagsF12Cell(Ai& ai) { return FieldOfCell<12, 11>(ai); }

void NNETagsToPrintField(Ai& ai, std::string_view tag) {
  const int target = ai.engine.ToPrintTargetCell > 1 ? ai.engine.ToPrintTargetCell : ai.engine.ProcessCellNumber;
  if (target <= 1) return;
  if (target > ai.brain.BDLastEntry) {
    RefuseCellNumber(ai, target, "NNETagsToPrintField");
    return;
  }
  const std::size_t at = tag.find("toprint-");
  const std::string_view markers = at == std::string_view::npos ? std::string_view() : tag.substr(at + 8);
  brain::ReadCell(ai, target);
  auto& cell = Buffer(ai);
  const std::string& text = ToPrint(ai);
  for (const FieldMarker& m : kToPrintMarkers) {
    if (!Contains(markers, m.marker)) continue;
    if (m.field == 0)
      cell.InputCode = ConvertToBinary09(ai_text::ValInt(text));
    else if (m.field <= 4)
      cell.IntField(m.field) = ai_text::ValInt(text);
    else
      cell.TextFieldF(m.field) = text;
  }
  brain::WriteCell(ai, target);
}

void NNETagsWords(Ai& ai) {
  const std::string& tag = Tag(ai);
  const bool coded = Contains(tag, "ifo=") || Contains(tag, "ifi=");
  ToPrint(ai) = Cut254(ToPrint(ai) + TagText(tag, coded ? 21 : 12));
  if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETagsWords: " + ToPrint(ai));
}

void NNETagsNodeWords(Ai& ai) {
  std::array<int, 10> slots{};
  {
    const auto& cell = Buffer(ai);
    const std::string_view code = cell.OutputCode.view();
    for (std::size_t k = 1; k <= 9; ++k)
      if (k <= code.size() && code[k - 1] == '1' && cell.NodeToCell[k - 1] != 0) slots[k] = cell.NodeToCell[k - 1];
  }
  // The linked cells are read for their words alone; the buffer is read again from the current
  // cell at the end, as after reading each linked cell into it.
  brain::CellScan scan(ai);
  std::string words;
  for (std::size_t k = 1; k <= 9; ++k) {
    const int linked = slots[k];
    if (linked == 0) continue;
    if (linked < 1 || linked > ai.brain.BDLastEntry) {
      scan.Settle();
      RefuseCellNumber(ai, linked, "NNETagsNodeWords");
      continue;
    }
    if (scan.Read(linked)) {
      words += scan.Text(brain::offset::Translation(6));
    } else {   // the word of the cell the buffer holds
      scan.Settle();
      words += Buffer(ai).Translation6.view();
    }
    words += ' ';
  }
  ToPrint(ai) = Cut254(ToPrint(ai) + " " + words);
  scan.ReadWhole(ai.engine.ProcessCellNumber);
}

void NNETagsNodeWordsCell(Ai& ai) {
  const int n = NamedCell(ai, 17, "NNETagsNodeWordsCell");
  if (n == 0) return;
  const std::string code = Buffer(ai).OutputCode.str();
  brain::ReadCell(ai, n);
  Buffer(ai).OutputCode = code;   // in the buffer only: cell n is not written
  NNETagsNodeWords(ai);
}

int NNETagsF7IfoAbove(Ai& ai) {
  return Convert9bitBase2ToB10(ai.engine.NNOut) > TagNumber(Tag(ai), 14) ? 1 : 0;
}

int NNETagsF8IfoBelow(Ai& ai) {
  return Convert9bitBase2ToB10(ai.engine.NNOut) < TagNumber(Tag(ai), 14) ? 1 : 0;
}

std::string NNETagsTagFile(Ai& ai) {
  const std::string name = Buffer(ai).Translation9.str();
  if (name.empty()) {
    ShowMsg(ai, "no filename", "stop..");
    return std::string();
  }
  // Tag programs come from imports and peers: their files are read from the start folder only.
  const std::filesystem::path path = FieldPath(ai, name);
  if (!InsideStartFolder(ai, path)) {
    core::RefuseOutsideFile(ai, name, "NNETagsTagFile");
    return std::string();
  }
  std::error_code ec;
  std::optional<std::vector<std::string>> lines;
  if (std::filesystem::is_regular_file(path, ec)) lines = ai_text::ReadLines(ai, path, ai_text::FileKind::kText);
  if (!lines) {
    ShowMsg(ai, "Can't open file", "Stop");
    return std::string();
  }
  std::string tags;
  for (const std::string& line : *lines)
    if (line.size() + tags.size() < 250) tags += line;
  return tags;
}

}  // namespace engine

#include "shell/todo_reminder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "core/input_file.h"
#include "shell/input_entry.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/output_file.h"
#include "core/named_file.h"

namespace shell {

namespace {

constexpr std::size_t kListCountAt = 264;
constexpr std::size_t kListDateAt = 268;
constexpr std::size_t kListNoteAt = 778;
constexpr int kRepeatInputType = 68;   // cell type whose f10 is put in for every due item
constexpr int kToDoWeight = 17;        // RQWeights [17]: weight 7

using Record = std::array<char, kToDoRecordSize>;

// A zero-terminated text from byte at up to the zero or end (exclusive).
std::string TextAt(const Record& r, std::size_t at, std::size_t end) {
  // A text that fills its field has no zero; the search then stops at end, so it cannot run on
  // into the next field.
  const auto first = r.begin() + std::ptrdiff_t(at), last = r.begin() + std::ptrdiff_t(end);
  return std::string(first, std::find(first, last, '\0'));
}

void Report(Ai& ai, const std::string& text) {
  ai.shell.ScroleWords = text;
  ai.shell.LogFields[3] = text;
  Scrole(ai);
}

}  // namespace

std::optional<std::vector<ToDoFields>> ReadToDoFile(const std::filesystem::path& path) {
  ai_text::InFile in(path);
  if (!in) return std::nullopt;
  Record r{};
  in.read(r.data(), r.size());   // a short first record reads as zeros beyond its end
  const auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(r[i])); };
  // The bytes are widened as unsigned, so one of 0x80 or more does not spill into the others: 2C
  // 01 00 00 gives 44 + 256 = 300. A zero or negative count gives an empty list, which stays
  // distinct from the nullopt of a file that did not open.
  const int count = int(byte(kListCountAt) | byte(kListCountAt + 1) << 8 | byte(kListCountAt + 2) << 16 |
                        byte(kListCountAt + 3) << 24);
  std::vector<ToDoFields> items;
  // Items end with the count or with the last whole record of the file, whichever comes first.
  for (int n = 0; n < count; ++n) {
    if (!in.read(r.data(), r.size())) break;
    items.push_back({0, TextAt(r, kListDateAt, kListNoteAt), TextAt(r, kListNoteAt, kToDoRecordSize)});
  }
  return items;
}

void DateTimeParts(Ai& ai) {
  const platform::LocalTime now = ai.platform.clock().Now();
  auto& counts = ai.shell.EventCount;
  counts[171] = now.day;
  counts[172] = now.month;
  counts[173] = now.year % 100;
  counts[174] = now.minute;
  counts[175] = now.hour;
}

void ToDoReminder(Ai& ai) {
  const auto& kw = ai.keywords;
  auto& pl = ai.pipeline;
  const auto file = core::CheckedNamedPath(ai, kw.KeywordFileParam, "todoreminder");
  if (!file) return;
  const std::filesystem::path tempPath = HomePath(ai, "readout/ToDoTemp.txt");
  std::error_code ec;
  std::filesystem::create_directories(tempPath.parent_path(), ec);
  ai_text::OutFile temp(tempPath);
  if (!temp) {
    Report(ai, "TODO:       Unable to create temp file: " + tempPath.string());
    return;
  }
  const auto items = ReadToDoFile(*file);
  if (!items) {
    Report(ai, "TODO:       Unable to find file: " + kw.KeywordFileParam);
    return;
  }
  int due = 0;
  for (const ToDoFields& item : *items) {
    // Either test makes an item due: a date such as "Every Day" passes whatever the note says,
    // otherwise the lower-cased note must contain KeywordF7.
    if (!ai_text::Contains(ai_text::LowerCase(item.ListDate), "day") &&
        !ai_text::Contains(ai_text::LowerCase(item.ListNote), kw.KeywordF7))
      continue;
    Trace(ai, "ToDoReminder...ToDoFields.ListNote: " + item.ListNote);
    ++due;
    temp << item.ListNote << "\r\n";
    // An empty KeywordF8 leaves ToPrint as it was, and whatever text it holds still gets the
    // weight below.
    if (!kw.KeywordF8.empty()) pl.ToPrint = ai_text::Cut254(kw.KeywordF8);
    if (ai.brain.NNExpandedFields.Translation4 == kRepeatInputType) PutInInput(ai, kw.KeywordF10);
    if (!pl.ToPrint.empty()) pl.ReplyQuality = ai.shell.RQWeights[kToDoWeight];
  }
  ai.shell.ScroleWords = "TODO:       number of daily reminders found:" + ai_text::NumText(due);
  Scrole(ai);
}

}  // namespace shell

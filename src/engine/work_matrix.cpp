#include "engine/work_matrix.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/activation.h"
#include "core/bounded_read.h"
#include "core/text.h"
#include "core/named_file.h"
#include "core/text_file.h"

namespace engine {

namespace {

// The lines of the list file, or nothing when it is outside the start folder or cannot be read.
std::optional<std::vector<std::string>> ListLines(Ai& ai, const std::string& name) {
  const std::filesystem::path path = FieldPath(ai, name);
  if (name.empty()) return std::nullopt;
  if (!InsideStartFolder(ai, path)) {
    core::RefuseOutsideFile(ai, name, "NNWorkMatrix");
    return std::nullopt;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return ai_text::ReadLines(ai, path, ai_text::FileKind::kText);
}

// A line that begins with a number (after blanks), as opposed to an empty line or a word.
bool IsNumberLine(const std::string& line) {
  const std::string t = ai_text::Trim(line);
  const std::size_t first = !t.empty() && t[0] == '-' ? 1 : 0;
  return first < t.size() && t[first] >= '0' && t[first] <= '9';
}

}  // namespace

void NNWorkMatrix(Ai& ai) {
  auto& e = ai.engine;
  const bool tracing = Tracing(ai);
  const std::string name = ai.keywords.KeywordFileParam;
  // The list is read whole before its cells run, so a cell that appends to the same file (the
  // tag "eventactivate" to its event list) does not make the run endless.
  const std::optional<std::vector<std::string>> lines = ListLines(ai, name);
  if (!lines) {
    ai.shell.EventCount[153] += 1;
    if (tracing) Trace(ai, "] NNWorkMatrix...MatrixFileRead...FAIL_01 " + name);
  } else {
    for (const std::string& line : *lines) {
      if (tracing) Trace(ai, "] message...NNWorkMatrix");
      const int cell = ai_text::ValInt(line);
      e.ProcessCellNumber = cell;
      if (e.NNWorkMatrixFlag != 0) continue;
      if (cell > 0)
        NNActivateCell(ai, cell, "NNWorkMatrix");
      else if (cell < 0 || IsNumberLine(line))
        RefuseCellNumber(ai, cell, "NNWorkMatrix");
    }
  }
  e.NNWorkMatrixFlag = 0;
}

}  // namespace engine

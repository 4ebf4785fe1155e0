// Text files fed into the conversation line by line: as typed input on main-timer steps
// (keyword "fileread"), or one line per use as a reply (keyword "filereadline").
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "core/ai.h"
#include "core/input_file.h"

namespace analysis {

// How an over-long line of a text file is cut: a line longer than longerThan characters keeps its
// first kept characters followed by tail.
struct LineCut {
  std::size_t longerThan;
  std::size_t kept;
  std::string_view tail;
};
// Lines fed in as input: 220 characters and "..." for a line longer than 219.
inline constexpr LineCut kFileInputCut{219, 220, "..."};
// Lines taken into a text register: 254 characters.
inline constexpr LineCut kTextRegisterCut{254, 254, ""};

// Takes line FileToInput - 1 of FileToInputName into the input box (or says it when FileReadF1
// is 1, or queues it when the box is busy); ends the reading when the file has no such line.
void ReadFileToInput(Ai& ai);
// The next line of FileToInputName, counted in f7 of the keyword cell, as the reply (RQ weight 7)
// or, when the cell's f1 is 1, as the number of a cell to activate; wraps to line 1 at the end.
void ReadFileLine(Ai& ai);

// The clean-up of a line before its test against the word store ("checkwords"): control
// characters become blanks, runs of blanks become one, and the ends are trimmed.
std::string InputFiltreNew(std::string_view text);

// Calls take(line) for each line of a file (CR LF, LF or CR ends; any bytes). A line is taken up
// to its first zero byte and cut as given; only that much of a line is held in memory, so a
// binary file is read in fixed room. take returns false to stop reading. False when the file
// cannot be opened, or is larger than a searched text file may be (core/input_file.h), which a
// status line then names.
using LineTaker = std::function<bool(const std::string&)>;
bool ForEachFileLine(Ai& ai, const std::filesystem::path& path, const LineTaker& take, LineCut cut = kTextRegisterCut);
// The same for a file a cell names, once the Firewall allows it (core::ForEachNamedLine): nothing
// when refused, else whether every line was given.
std::optional<bool> ForEachNamedFileLine(Ai& ai, std::string_view name, std::string_view command, const LineTaker& take,
                                         LineCut cut = kTextRegisterCut);
void ForEachLine(std::istream& in, const LineTaker& take, LineCut cut = kTextRegisterCut);
// Whether the open file fits the bound of its kind; a status line names a file that does not.
bool FitsBound(Ai& ai, const ai_text::InFile& in, ai_text::FileKind kind, std::string_view name);

}  // namespace analysis

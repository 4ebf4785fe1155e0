// File names from keyword cells are taken below the start folder unless they are absolute, for
// every command alike, so a command does not depend on the folder the program was started from.
#include "keywords/file_commands.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "analysis/file_to_input.h"
#include "brain/brain_file.h"
#include "core/input_file.h"
#include "core/put_in_input.h"
#include "core/status_line.h"
#include "core/text.h"
#include "keywords/alarm_commands.h"
#include "keywords/context_words.h"
#include "keywords/download.h"
#include "core/named_file.h"
#include "keywords/file_index.h"
#include "keywords/file_sort.h"
#include "keywords/folder_list.h"
#include "keywords/helper_library.h"
#include "keywords/keyword_table.h"
#include "keywords/new_file_watcher.h"
#include "keywords/text_search.h"
#include "keywords/word_search.h"
#include "core/text_file.h"

namespace keywords {

namespace fs = std::filesystem;
using ai_text::NumText;

namespace {

// Slots in shell.EventCount. KwFileExist counts hits and misses apart, with separate slots for an
// answer given as the reply and one put in as input.
constexpr int kLineWritten = 66, kWriteFailed = 67;
constexpr int kFoundReply = 71, kNotFoundReply = 72, kFoundInput = 73, kNotFoundInput = 74;

// The slot is the name's number plus ten: 7 reads RQWeights[17] and 14 reads RQWeights[24].
int RQWeight7(const Ai& ai) { return ai.shell.RQWeights[17]; }
int RQWeight14(const Ai& ai) { return ai.shell.RQWeights[24]; }

void ShowLine(Ai& ai, const std::string& line) {
  ai.shell.ScroleWords = line;
  Scrole(ai);
}

// The error text of the next log entry, shown when it fits a status line.
void ShowError(Ai& ai, const std::string& text) {
  ai.shell.LogFields[3] = text;
  if (text.size() < ai_text::kMaxText) ShowLine(ai, text);
}

fs::path CellFile(const Ai& ai, std::string_view name) { return FieldPath(ai, name); }

// Opens a file for one written line: appended, or created anew (its command asked the Firewall).
bool WriteOneLine(const fs::path& path, std::string_view line, bool anew) {
  // The third argument asks for appending, so anew is inverted: a caller that passes f1 == 1
  // starts the file over, while any other f1 adds a line at its end.
  return ai_text::WriteLines(path, {std::string(line)}, !anew, true);
}

}  // namespace

// The target is looked up only when the source got a path, so the single test of `to` covers both
// names. Only a result of -1 is shown, and an f1 other than 1 goes to FileCopyAdd as 0.
void KwFileCopyAdd(Ai& ai) {
  const brain::BrainCell& cell = ai.brain.NNExpandedFields;
  const auto from = core::CheckedNamedPath(ai, cell.Translation9.view(), "filecopyadd");
  const auto to = from ? core::CheckedNamedPath(ai, cell.Translation10.view(), "filecopyadd") : std::nullopt;
  if (!to) return;
  const int result =
      FileCopyAdd(*from, *to, cell.Translation7.view(), cell.Translation8.view(), cell.Translation1 == 1 ? 1 : 0);
  if (result == -1) ShowLine(ai, "KEY: FCA:   copy ERROR");
}

void KwFileShuffle(Ai& ai) {
  const auto& k = ai.keywords;
  const auto from = core::CheckedNamedPath(ai, k.KeywordFileParam, "fileshuffle");
  const auto to = from ? core::CheckedNamedPath(ai, k.KeywordF10, "fileshuffle") : std::nullopt;
  if (!to) return;
  ShowLine(ai, ai_text::Cut254("K:          " + FileShuffler(ai, *from, k.KeywordF7, *to)));
}

void KwFileCopy(Ai& ai) {
  const brain::BrainCell& cell = ai.brain.NNExpandedFields;
  if (cell.Translation9.empty() || cell.Translation10.empty()) {
    ShowLine(ai, "KEY:        copy ERROR: no file in field 9 or 10");
    return;
  }
  const fs::path from = CellFile(ai, cell.Translation9.view());
  const fs::path to = CellFile(ai, cell.Translation10.view());
  if (!core::FileAllowed(ai, from, cell.Translation9.view(), "filecopy") ||
      !core::FileAllowed(ai, to, cell.Translation10.view(), "filecopy"))
    return;
  // f1 0 replaces an existing target, any other value below 2 keeps it, 2 and above replace it.
  const bool overwrite = cell.Translation1 == 0 || cell.Translation1 >= 2;
  // Only a target that must be kept is tested, so that it gets a message of its own. This form of
  // exists returns false on an error instead of throwing, and CopyFile is then still told not to
  // overwrite. With an existing target, f1 1 stops here and f1 2 goes on to the copy.
  std::error_code ec;
  if (!overwrite && fs::exists(to, ec)) {
    ShowLine(ai, ai_text::Cut254("KEY:        file exists, not copied: " + to.string()));
    return;
  }
  if (!ai_text::OpensForReading(from) || !ai.platform.system().CopyFile(from, to, overwrite))
    ShowLine(ai, ai_text::Cut254("KEY:        copy ERROR: " + from.string()));
}

void KwFileReadLine(Ai& ai) {
  const auto file = core::CheckedNamedPath(ai, ai.brain.NNExpandedFields.Translation9.view(), "filereadline");
  if (!file) return;
  ai.analysis.FileToInputName = file->string();
  analysis::ReadFileLine(ai);
}

// Sets up a read without reading a line itself: the file name, f7, f8, f10 and f1 are left in the
// analysis fields. A file that gets no path returns before the first of them changes, so an
// earlier setup stays whole.
void KwFileRead(Ai& ai) {
  auto& an = ai.analysis;
  const auto& k = ai.keywords;
  const brain::BrainCell& cell = ai.brain.NNExpandedFields;
  const auto file = core::CheckedNamedPath(ai, cell.Translation9.view(), "fileread");
  if (!file) return;
  an.FileToInput = ai_text::ValInt(k.KeywordF7);
  if (an.FileToInput == 0) an.FileToInput = 1;
  an.FileReadCount = ai_text::ValInt(k.KeywordF8);
  an.FileToInputName = file->string();
  an.FileReadF1 = cell.Translation1 & 0xFF;
  an.FileToInputSaved = an.FileToInputName;
  auto& swop = ai.engine.SwopVar;
  // An old checkwords mark is removed before f11 is looked at, so it does not carry over into this
  // read. Other text in SwopVar stays unless f11 sets the mark, for which f11 must be that one
  // word, in upper or lower case.
  if (swop.find("checkwords") != std::string::npos) swop.clear();
  if (ai_text::LowerCase(k.KeywordF11) == "checkwords") swop = "checkwords";
  an.OnlyOnceCell = ai_text::ValInt(k.KeywordF10);
}

void KwFileWriteOutput(Ai& ai) {
  const auto& k = ai.keywords;
  const auto& p = ai.pipeline;
  if (k.KeywordFileParam.empty()) return;
  const fs::path path = CellFile(ai, k.KeywordFileParam);
  if (!core::FileAllowed(ai, path, k.KeywordFileParam, "filewriteoutput")) return;
  // The last said text stands in for an empty reply. No blanks are added around it: f8 "A:", reply
  // "yes" and f10 "." write "A:yes.".
  const std::string& said = p.ToPrint.empty() ? p.LastSaidText : p.ToPrint;
  if (WriteOneLine(path, k.KeywordF8 + said + k.KeywordF10, ai.brain.NNExpandedFields.Translation1 == 1)) {
    ai.platform.loop().PumpPending();
  } else if (path.string().size() < 219) {
    // The label takes 35 characters, so the longest path shown, 218, gives a line of 253; a longer
    // path gives no message.
    ShowLine(ai, "KEY:        problem creating file: " + path.string());
  }
}

void KwFileWriteInput(Ai& ai) {
  auto& k = ai.keywords;
  // FileWriteOn is shared with KwFileWrite: while it is 1 both return at once, and neither sets it
  // back. It is set after the Firewall check but before the write, so a refused name leaves it as
  // it was while a failed write still uses it up.
  if (k.FileWriteOn == 1 || !core::FileAllowed(ai, k.KeywordFileParam, "filewriteinput")) return;
  k.FileWriteOn = 1;
  const fs::path path = CellFile(ai, k.KeywordFileParam);
  if (WriteOneLine(path, ai.pipeline.InputSentence + " " + k.KeywordF10, ai.brain.NNExpandedFields.Translation1 == 1))
    ai.shell.EventCount[kLineWritten] += 1;
  else
    ShowLine(ai, ai_text::Cut254("KEY:        problem writing file: " + path.string()));
}

void KwFileWrite(Ai& ai) {
  auto& k = ai.keywords;
  if (k.FileWriteOn == 1 || !core::FileAllowed(ai, k.KeywordFileParam, "filewrite")) return;
  k.FileWriteOn = 1;
  if (WriteOneLine(CellFile(ai, k.KeywordFileParam), k.KeywordF8, false)) {
    ai.shell.EventCount[kLineWritten] += 1;
  } else {
    ai.shell.EventCount[kWriteFailed] += 1;
    k.STMText = ai_text::Cut254("Problem writing file: " + k.KeywordFileParam);
    ai.shell.LogFields[3] = k.STMText + " error...SubCreateAReply...";
    Trace(ai, ai.shell.LogFields[3]);
  }
  // Set after a failed write as well, but not when the command returned early.
  ai.pipeline.ReplyQuality = RQWeight7(ai);
}

void KwFileExist(Ai& ai) {
  const auto& k = ai.keywords;
  const fs::path path = CellFile(ai, k.KeywordFileParam);
  if (!core::FileAllowed(ai, path, k.KeywordFileParam, "fileexist")) return;
  // Found means that the file opens for reading, so one that exists but cannot be opened gets the
  // f8 answer, as does an empty name. A refused name has already returned and gets neither answer.
  const bool found = !k.KeywordFileParam.empty() && ai_text::OpensForReading(path);
  const std::string& answer = found ? k.KeywordF7 : k.KeywordF8;
  if (ai.brain.NNExpandedFields.Translation1 == 1) {
    ai.pipeline.ToPrint = answer;
    ai.shell.EventCount[found ? kFoundReply : kNotFoundReply] += 1;
  } else {
    PutInInput(ai, answer);
    ai.shell.EventCount[found ? kFoundInput : kNotFoundInput] += 1;
  }
  ai.pipeline.ReplyQuality = RQWeight7(ai);
}

void KwFileSearch(Ai& ai) {
  auto& k = ai.keywords;
  auto& p = ai.pipeline;
  const brain::BrainCell cell = ai.brain.NNExpandedFields;   // the keyword cell as the walk read it
  std::string word = k.KeywordF10.empty() ? k.KeywordF6 : k.KeywordF10;
  if (k.KeywordFileParam == "<log>") {
    ai.shell.LogFileName = core::DailyLogName(ai);
    k.SearchFileName = HomePath(ai, "logs/" + ai.shell.LogFileName).string();
  } else {
    if (!core::FileAllowed(ai, k.KeywordFileParam, "filesearch")) return;
    k.SearchFileName = k.KeywordFileParam;
  }
  // With f1 1 and a reply present, the reply is the search word and the text FileSearch returns
  // takes its place. Otherwise the returned text is dropped and the reply becomes word as it
  // stands after the call.
  if (cell.Translation1 == 1 && !p.ToPrint.empty()) {
    word = p.ToPrint;
    p.ToPrint = FileSearch(ai, word, cell.Translation7.view());
  } else {
    FileSearch(ai, word, cell.Translation7.view());
    p.ToPrint = word;
  }
  Scrole(ai);
  p.ReplyQuality = RQWeight14(ai);
  // The keyword cell is read back so that the f4 test does not depend on what the search left in
  // the record buffer.
  brain::ReadCell(ai, k.KeywordCellNumber);
  if (ai.brain.NNExpandedFields.Translation4 == 68) PutInInput(ai, word);
}

void KwFileSearchF7(Ai& ai) {
  auto& k = ai.keywords;
  auto& p = ai.pipeline;
  brain::ReadCell(ai, k.KeywordCellNumber);
  const brain::BrainCell& cell = ai.brain.NNExpandedFields;
  const std::string wanted = ai_text::LowerCase(cell.Translation7.view());
  const bool lastWins = cell.Translation1 != 0;
  // Returns true to go on reading. With f7 "RED" and the lines "red car" and "Red bus", f1 0 stops
  // at "red car", while any other f1 reads on and ends with "Red bus". An empty f7 matches no
  // line, and without a match ToPrint keeps its old text.
  const auto take = [&](const std::string& line) {
    if (wanted.empty() || ai_text::LowerCase(line).find(wanted) == std::string::npos) return true;
    p.ToPrint = line;
    return lastWins;
  };
  const std::optional<bool> read = analysis::ForEachNamedFileLine(ai, cell.Translation9.view(), "filesearchf7", take);
  // No value ends the command with CreateAReply untouched; false shows the read error and still
  // goes on to the return line and the clearing.
  if (!read) return;
  if (!*read) ShowError(ai, "FS:         problem reading file: " + k.KeywordFileParam);
  ShowError(ai, "KEY:        STFile return: " + p.ToPrint);
  k.CreateAReply.clear();
}

// BuildFileIndex tells this command and the append command apart by the text in CreateAReply, so
// both handlers call it the same way.
void KwFileIndex(Ai& ai) { BuildFileIndex(ai); }
void KwFileIndexAppend(Ai& ai) { BuildFileIndex(ai); }
void KwFolderIndex(Ai& ai) { FindDIRNames(ai); }
void KwFolderSearch(Ai& ai) { ListFolderToSearchTemp(ai); }

void KwFileIndexSearch(Ai& ai) { FileIndexSearchCommand(ai); }
void KwFileConnections(Ai& ai) { FileConnections(ai); }
void KwInputFilter(Ai& ai) { InputFilter(ai); }
void KwFileCopyNewName(Ai& ai) { FileCopyNewName(ai); }
void KwAlarmSet(Ai& ai) { AlarmSet(ai); }
void KwFileScanForNew(Ai& ai) { FileScanForNew(ai); }

// These wait on the web work: the text file reflow and the download search.
void KwFileSafe(Ai& ai) {
  if (core::FileAllowed(ai, ai.keywords.KeywordFileParam, "filesafe")) FileSort(ai, ai.keywords.KeywordFileParam);
}
void KwFilesSafe(Ai& ai) {
  ai.pipeline.ToPrint = ai_text::Cut254(ConnectionsFiles(ai, ai.keywords.KeywordFileParam, -1));
}
void KwFileSearchTwo(Ai& ai) {
  auto& k = ai.keywords;
  k.CreateAReply.clear();
  k.SearchWords = k.KeywordF8;
  k.DLFCell = k.KeywordCellNumber;
  SecondPartDLFCall(ai);
}

}  // namespace keywords

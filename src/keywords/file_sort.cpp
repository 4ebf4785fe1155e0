/*
 * Reflows text files, packs them into paragraphs and picks out known words. SortWords runs
 * FileSort on a file and packs its lines into a file with x added to the name; FileGetSort
 * downloads a file first and renames the paragraphs over the wanted one. FileSortTwo looks up the
 * words of brain cells in TextStore, and FileSortTwoFile feeds it a file in chunks, then writes
 * what is left in FSTBuffer. The walk over the cells reuses the one record buffer, so options from
 * the keyword cell must be copied before it starts.
 */
#include "keywords/file_sort.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "brain/brain_file.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "keywords/context_words.h"
#include "keywords/download.h"
#include "core/named_file.h"
#include "keywords/word_store.h"
#include "core/output_file.h"

namespace keywords {

using ai_text::Contains;
using ai_text::LowerCase;
using ai_text::Trim;

namespace {

// A piece ends at the first blank or dot once it holds more than 180 characters, and at 201
// characters wherever that falls.
constexpr std::size_t kSortCutAfter = 180;
constexpr std::size_t kSortCutAlways = 200;
constexpr std::size_t kParagraphLimit = 140;
constexpr std::size_t kParagraphFull = 80;
constexpr std::size_t kExcludeListLimit = 50;
constexpr std::size_t kFSTLineLimit = 200;
constexpr std::size_t kFSTEntries = 49;
constexpr std::size_t kFSTResultLimit = 150;
constexpr std::size_t kFSTBufferLimit = 160;
constexpr std::size_t kChunkLimit = 160;

void ShowLine(Ai& ai, const std::string& line) {
  ai.shell.ScroleWords = line;
  Scrole(ai);
}

std::filesystem::path WithX(const std::filesystem::path& path) {
  std::filesystem::path out = path;
  out += "x";
  return out;
}

// Splits at single blanks, as the Ai's word lists are written (two blanks give an empty word).
std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    out.emplace_back(text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return out;
}

// The reflowed lines of one input line.
void ReflowLine(const std::string& line, std::vector<std::string>& out) {
  std::string piece;
  for (const char c : line) {
    // These marks are dropped with nothing in their place: "one, two" gives "one two" and "3.5"
    // gives "35".
    if (c != ',' && c != ':' && c != '.') piece.push_back(c);
    const bool full = piece.size() > kSortCutAlways;
    if ((piece.size() > kSortCutAfter && (c == ' ' || c == '.')) || full) {
      out.push_back(LowerCase(piece));
      piece.clear();
    }
  }
  // Pushed even when empty, so an empty input line stays one empty line.
  out.push_back(LowerCase(piece));
}

}  // namespace

void FileSort(Ai& ai, std::string_view fileName) {
  const std::filesystem::path path = FieldPath(ai, fileName);
  Trace(ai, "FileSort...SFReadFile:" + path.string());
  const std::filesystem::path sortedCopy = WithX(path);
  bool refused = false;
  const auto lines = core::ReadNamedLines(ai, path, fileName, "FileSort", ai_text::FileKind::kText, &refused);
  if (refused || !core::FileAllowed(ai, sortedCopy, sortedCopy.string(), "FileSort")) return;
  if (!lines) {
    ShowMsg(ai, "Can't open read file", "Stop");
    return;
  }
  std::vector<std::string> sorted;
  for (const std::string& line : *lines) ReflowLine(line, sorted);
  // The sorted copy is written whole before it takes the file's place.
  if (!ai_text::WriteLines(sortedCopy, sorted, false, true) || !ai_text::ReplaceLines(path, sorted))
    ShowMsg(ai, "Can't open write file", "Stop");
}

bool SortWords(Ai& ai, std::string_view fileName) {
  FileSort(ai, fileName);
  auto& kw = ai.keywords;
  const std::filesystem::path path = FieldPath(ai, fileName);
  const std::filesystem::path output = WithX(path);
  ShowLine(ai, "K:          SortWords output file: " + output.string());
  bool refused = false;
  const auto lines = core::ReadNamedLines(ai, path, fileName, "SortWords", ai_text::FileKind::kText, &refused);
  if (refused) return false;
  ai_text::OutFile out;
  if (!core::OpenNamedOutput(ai, out, output, output.string(), "SortWords")) {
    ShowMsg(ai, "Can't open write file", "Stop");
    return false;
  }
  if (!lines) {
    ShowMsg(ai, "Can't open read file", "Stop");
    return false;
  }
  const std::string options = LowerCase(kw.KeywordF11);
  const bool exclude = Contains(options, "excludewords");
  const bool check = Contains(options, "checkwords");
  const std::string excluded = kw.KeywordF7;
  // Number of the paragraph, counted from 0, that becomes the reply; a negative value picks none.
  const int wanted = ai.shell.MiscInt;
  std::string paragraph;
  int number = 0;
  for (std::string line : *lines) {
    if (exclude && !line.empty() && line != " ") line = ExcludeWords(line, excluded);
    if (check) line = CheckWordsBigVar(ai, line);
    CONScoreLine(ai, line);
    const std::string trimmed = Trim(line);
    // With 60 characters collected, a line of 30 fits (90 is below 140) and makes 91 with its
    // blank; that is over 80, so the paragraph is written and counted. A line of 85 would give
    // 145, so the 60 are written as they are and the line starts the next paragraph.
    if (line.size() + paragraph.size() < kParagraphLimit) {
      if (!line.empty()) paragraph += trimmed + " ";
      if (paragraph.size() > kParagraphFull) {
        out << paragraph << "\r\n";
        if (number == wanted) ai.pipeline.ToPrint = paragraph;
        ++number;
        paragraph.clear();
      }
    } else {
      // Flushed because the line would not fit: written, but neither counted nor picked.
      out << paragraph << "\r\n";
      paragraph = line.empty() ? "" : trimmed + " ";
    }
  }
  if (!paragraph.empty()) out << paragraph << "\r\n";
  // The flush is part of the answer: FileGetSort renames these paragraphs over its file only on
  // true.
  return bool(out.flush());
}

std::string ExcludeWords(std::string_view line, std::string_view list) {
  // Words must match exactly, case included, and only the first 50 of the list count. An empty
  // list still gives one empty word, which removes the empty words made by double blanks: "a  b"
  // becomes "a b ". Each kept word is followed by a blank.
  std::vector<std::string> words = SplitAtBlanks(list);
  if (words.size() > kExcludeListLimit) words.resize(kExcludeListLimit);
  std::string out;
  for (const std::string& word : SplitAtBlanks(line))
    if (std::find(words.begin(), words.end(), word) == words.end()) out += word + " ";
  return out;
}

void FileGetSort(Ai& ai) {
  auto& kw = ai.keywords;
  Trace(ai, "keywords...FileGetSort");
  const std::string file = kw.KeywordFileParam;
  // All three names are checked before the download starts: the file itself, the x file the
  // download goes to, and the xx file, since SortWords adds an x of its own.
  for (const std::string& name : {file, file + "x", file + "xx"})
    if (!core::FileAllowed(ai, name, "filegetsort")) return;
  Notifications(ai, "Downloading file...");
  kw.DownloadURL = kw.KeywordF10;
  kw.DownloadFileName = file + "x";
  DownLoadFile(ai);
  // The file is replaced only by the paragraphs of a download that arrived and was sorted whole.
  const std::filesystem::path paragraphs = FieldPath(ai, file + "xx");
  std::error_code ec;
  bool sorted = false;
  if (kw.DownloadResult == 0) {
    Notifications(ai, "Sorting file...");
    sorted = SortWords(ai, file + "x");
    if (sorted) {
      // Renamed over the file: it is never left half written.
      std::filesystem::rename(paragraphs, FieldPath(ai, file), ec);
      sorted = !ec;
    }
  }
  // After a successful rename the xx file is gone and this removes nothing; after a failure it
  // clears what is left. The rename's outcome is already held in sorted, so ec can be overwritten.
  std::filesystem::remove(paragraphs, ec);
  if (sorted)
    ShowLine(ai, "K:          FileGetSort output file: " + file);
  else
    ShowLine(ai, ai_text::Cut254("K:          FileGetSort failed, file kept: " + file));
  Notifications(ai, "Finished");
}

std::string FileSortTwo(Ai& ai, int mode, std::string_view filter, std::string_view fileMode) {
  auto& kw = ai.keywords;
  Notifications(ai, "FileSortTwo...");
  ai.platform.loop().PumpPending();
  const bool filtered = !filter.empty();
  // The blanks on both sides make whole numbers match: with the filter "12 40" a cell whose
  // Translation4 is 12 is taken and one with 4 is not. Without a filter, cells whose Translation1
  // is 1 are skipped instead.
  const std::string types = " " + std::string(filter) + " ";
  brain::ReadCell(ai, brain::kHeaderCell);
  // Both limits are copied out here because the loop's ReadCell overwrites the header cell in the
  // buffer. The walk starts no lower than cell 2.
  const int first = std::max(ai.brain.NNExpandedFields.NodeToCell[1], 2);
  const int last = ai.brain.NNExpandedFields.NodeToCell[0];
  const bool append = fileMode == "a";
  ai_text::OutFile out(HomePath(ai, "FSTFile.txt"), append ? ai_text::WriteMode::kAppend : ai_text::WriteMode::kTruncate);
  if (!out) {
    ShowMsg(ai, "Can't write file", "FileSortTwo");
    return "";
  }
  struct Entry {
    std::size_t at;
    std::string word;
  };
  std::vector<Entry> entries;
  std::string line;
  int skipped = 0;
  for (int n = first; n <= last; ++n) {
    if (!brain::ReadCell(ai, n)) break;
    const auto& cell = ai.brain.NNExpandedFields;
    if (filtered ? !Contains(types, " " + std::to_string(cell.Translation4) + " ") : cell.Translation1 == 1) {
      ++skipped;
      continue;
    }
    const std::string word = cell.Translation6.str();
    if (word.empty()) continue;
    // The blanks decide where a word may match: mode 1 needs one before it, so "art" is not found
    // in "cart"; mode 2 needs one after it, mode 3 none, and any other mode both.
    std::string form = mode == 1 ? " " + word : mode == 2 ? word + " " : mode == 3 ? word : " " + word + " ";
    const std::size_t at = ai_text::InStr(kw.TextStore, form);
    if (at == 0 || Contains(line, form)) continue;
    if (mode == 1 || mode == 3) form += " ";
    if (form.size() + line.size() < kFSTLineLimit) line += form.substr(form.find_first_not_of(' '));
    if (entries.size() < kFSTEntries) entries.push_back(Entry{at, Trim(form)});
  }
  // Earliest in the text first; of two at one place, the one found later first.
  std::vector<Entry> ordered(entries.rbegin(), entries.rend());
  // Stable sorting keeps the reversed order for equal places: in mode 3, "car" from cell 5 and
  // "cart" from cell 9 both match at the start of "cart", and "cart" comes first.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
  std::string result;
  for (const Entry& e : ordered) {
    // Stops at the first word that would bring the result to 150 characters, without trying
    // shorter ones after it: at 145, a word of 4 and its blank make 150 and end the list.
    if (result.size() + e.word.size() + 1 >= kFSTResultLimit) break;
    result += e.word + " ";
  }
  // Appending collects results in FSTBuffer, and a line is written only once the buffer has
  // reached 160: 150 plus a result of 100 is kept as 250 and written at the next non-empty result.
  // The caller writes what is left over.
  if (!result.empty()) {
    if (!append) {
      out << result << "\r\n";
    } else if (kw.FSTBuffer.size() < kFSTBufferLimit) {
      kw.FSTBuffer += result;
    } else {
      out << kw.FSTBuffer << "\r\n";
      kw.FSTBuffer = result;
    }
  }
  out.close();
  if (skipped > 0) ShowLine(ai, "FST:        Mode at 1 count:" + ai_text::NumText(skipped));
  return result;
}

void FileSortTwoFile(Ai& ai, std::string_view fileName) {
  auto& kw = ai.keywords;
  // The keyword cell's options, taken before FileSortTwo reads the word cells through the buffer.
  const int mode = ai.brain.NNExpandedFields.Translation1;
  const std::string filter = ai.brain.NNExpandedFields.Translation11.str();
  bool refused = false;
  const auto lines = core::ReadNamedLines(ai, fileName, "filesortthree", ai_text::FileKind::kText, &refused);
  if (refused) return;
  kw.FSTBuffer.clear();
  if (!lines || lines->empty()) return;
  // The first line is searched alone with "w", which starts FSTFile.txt anew; the chunks after it
  // use "a" and add to it.
  kw.TextStore = lines->front();
  FileSortTwo(ai, mode, filter, "w");
  std::string chunk;
  for (std::size_t k = 1; k < lines->size(); ++k) {
    const std::string& line = (*lines)[k];
    if (line.empty()) continue;
    if (line.size() + chunk.size() < kChunkLimit) {
      chunk += " " + line;
    } else {
      kw.TextStore = chunk;
      FileSortTwo(ai, mode, filter, "a");
      chunk = line;
    }
  }
  // The last chunk and what is left in the buffer are written too.
  if (!chunk.empty()) {
    kw.TextStore = chunk;
    FileSortTwo(ai, mode, filter, "a");
  }
  if (!kw.FSTBuffer.empty()) {
    ai_text::AppendLine(HomePath(ai, "FSTFile.txt"), kw.FSTBuffer);
    kw.FSTBuffer.clear();
  }
}

void FindKeywords(Ai& ai) {
  const auto lines = ai_text::ReadLines(ai, HomePath(ai, "DuD018o.txt"), ai_text::FileKind::kText);
  if (!lines) {
    ShowMsg(ai, "Can't find file", "FindKeywords");
    return;
  }
  std::vector<std::string> found;
  for (const std::string& line : *lines)
    if (Contains(line, "CreateAReply =")) found.push_back(line);
  // Matching lines are written whole and in their order in the source; without a match the list
  // written is empty.
  if (!ai_text::WriteLines(HomePath(ai, "FKTemp.txt"), found)) ShowMsg(ai, "Can't create file", "FindKeywords");
}

}  // namespace keywords

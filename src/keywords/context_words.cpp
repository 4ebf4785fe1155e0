/*
 * Gathers the words of the current input worth searching for and finds the line in listed text
 * files that holds the most of them. ConnectionsSetUp fills CONWords, then sets CONCount back to
 * zero so that the same register can hold the best score. CONScoreLine compares a line with that
 * list, and ConnectionsFiles runs it over the files named in an index. FileConnections chains
 * these steps and makes the best line the reply. The set-up has to run before any scoring, which
 * uses whatever list CONWords holds.
 */
#include "keywords/context_words.h"

#include <algorithm>
#include <array>

#include "analysis/file_to_input.h"
#include "brain/brain_file.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_put.h"
#include "core/text_register.h"
#include "core/text_file.h"
#include "keywords/file_sort.h"
#include "pipeline/disect_input.h"
#include "core/named_file.h"

namespace keywords {

using ai_text::Contains;
using ai_text::NumText;

namespace {

// The length is tested before a word is appended, so a summary of 99 characters still takes one
// whole word and can end beyond 100.
constexpr std::size_t kSummaryRoom = 100;

void AddWord(Ai& ai, const std::string& word) {
  auto& k = ai.keywords;
  // Entries count from 1. Once 99 words are in, the count stays there and a further word replaces
  // entry 99, so the index never passes the limit.
  if (k.CONCount < kMaxConWords) ++k.CONCount;
  k.CONWords[std::size_t(k.CONCount)] = ai_text::Cut254(word);
  if (k.CONSummary.size() < kSummaryRoom) k.CONSummary += " " + word;
  else if (!Contains(k.CONSummary, "...")) k.CONSummary += "...";
}

// Positions count from 1, as in the word arrays. One outside the text gives '\0', which matches
// neither 'B' nor 'T'.
char LetterAt(std::string_view text, int i) {
  return i >= 1 && std::size_t(i) <= text.size() ? text[std::size_t(i - 1)] : '\0';
}

// CONAddWord, reading the cell through a scan.
void AddCellWord(Ai& ai, brain::CellScan& scan, int cell) {
  if (cell == 0 || !scan.Read(cell)) return;
  AddWord(ai, std::string(scan.Text(brain::offset::Translation(6))));
}

}  // namespace

void CONAddWord(Ai& ai, int cell) {
  if (cell == 0 || !brain::ReadCell(ai, cell)) return;
  AddWord(ai, ai.brain.NNExpandedFields.Translation6.str());
}

void ConnectionsSetUp(Ai& ai) {
  brain::CellScan scan(ai);
  ConnectionsSetUp(ai, scan);
}

void ConnectionsSetUp(Ai& ai, brain::CellScan& scan) {
  auto& k = ai.keywords;
  const auto& p = ai.pipeline;
  using brain::offset::Translation;
  // The cells are read for a few fields each; the record buffer ends as whole reads would leave it.
  const bool control = scan.Read(kConControlCell);   // else the buffer as it was stands in
  // A mode of 1 keeps the words of linked cells out of the list.
  const int mode = control ? scan.Int(Translation(1)) : ai.brain.NNExpandedFields.Translation1;
  const std::string pattern(control ? scan.Text(Translation(7)) : ai.brain.NNExpandedFields.Translation7.view());
  k.CONCount = 0;
  k.CONSummary.clear();
  const bool unknownWords = Contains(pattern, "B");
  constexpr int kHandled = -1;   // a position taken by the unknown-word or subject rule
  for (int i = 1; i <= pipeline::kMaxWords; ++i) {
    int c = p.InputWordCells[std::size_t(i)];
    if (LetterAt(p.SentenceCode, i) == 'B' && unknownWords) {
      AddWord(ai, p.string5[std::size_t(i)]);
      // The word came from the input text itself, so no cell is read for it, and a cell number of
      // 0 here no longer ends the loop.
      c = kHandled;
    }
    // For 'T' the pattern is read by position, not searched: as its third letter it adds the
    // remembered words at i = 3, after those of positions 1 and 2.
    if (LetterAt(pattern, i) == 'T' && scan.Read(kSentenceMemoryCell)) {
      const std::string f7(scan.Text(Translation(7)));
      const std::string f8(scan.Text(Translation(8)));
      // Both words must be absent from the summary, or neither is added. The test finds text
      // within text, so "art" counts as present once "party" is there.
      if (!Contains(k.CONSummary, f7) && !Contains(k.CONSummary, f8)) {
        bool added = false;
        for (const std::string* word : {&f7, &f8})
          if (!word->empty()) {
            AddWord(ai, *word);
            added = true;
          }
        // A position with a cell of its own keeps it and still goes through the letter and link
        // rules below.
        if (added && c == 0) c = kHandled;
      }
    }
    if (c == 0) break;
    if (c == kHandled) continue;
    const char letter = LetterAt(p.SentenceCode, i);
    // Here the letter may stand anywhere in the pattern, unlike the 'T' test.
    if (letter != '\0' && pattern.find(letter) != std::string::npos) AddCellWord(ai, scan, c);
    if (mode != 1 && scan.Read(c)) {
      // The links are taken before the loop because AddCellWord moves the scan on to another cell.
      const auto links = scan.Fields().Links();
      for (const int link : links) AddCellWord(ai, scan, link);
    }
  }
  // An empty entry ends the list, so words of an earlier input are never scored again.
  if (k.CONCount < kMaxConWords) k.CONWords[std::size_t(k.CONCount + 1)].clear();

  // The summary is written where the record lies; cell 911 is then the cell the scan read last.
  if (scan.Read(kConControlCell)) {
    // Only the bytes of f10 are prepared and written, so the other fields of the cell stay out of
    // the write.
    std::array<unsigned char, brain::kTextSize> field;
    std::copy_n(scan.Fields().Bytes() + Translation(10), brain::kTextSize, field.begin());
    brain::SetTextIn(field.data(), k.CONSummary);
    if (!brain::WriteCellPart(ai, kConControlCell, Translation(10), field)) {
      scan.Settle();   // the buffer holds the summary the store refused
      ai.brain.NNExpandedFields.Translation10 = k.CONSummary;
    }
  }
  Scrole(ai, {"CON:        found:", ai_text::NumberText(k.CONCount), ", words:", k.CONSummary});
  // Cleared only after the status line has shown the number of words. From here it is the best
  // score, so a line needs at least one word to beat it.
  k.CONCount = 0;
}

void CONScoreLine(Ai& ai, std::string_view line) {
  auto& k = ai.keywords;
  // The added blanks let the first and last words match as whole words: "cat" is found in "cat
  // sat" but not in "catalog".
  const std::string padded = " " + std::string(line) + " ";
  int count = 0;
  // The first empty entry ends the list; a full list ends at 99. A word stored twice adds two to
  // the score.
  for (int i = 1; i <= kMaxConWords && !k.CONWords[std::size_t(i)].empty(); ++i)
    if (Contains(padded, " " + k.CONWords[std::size_t(i)] + " ")) ++count;
  // Only a higher score replaces the kept line, so among equal lines the earliest wins.
  if (count > k.CONCount) {
    k.CONCount = count;
    k.CONSummary = ai_text::Trim(padded);
  }
}

std::string ConnectionsFiles(Ai& ai, std::string_view indexFile, int option) {
  auto& k = ai.keywords;
  k.CONCount = 0;
  k.CONSummary.clear();
  Notifications(ai, option == -1 ? "Keyword...FilesSafe..." : "Keyword...FileConnections...");
  Trace(ai, "ConnectionsFiles...CFIndex: " + std::string(indexFile));
  const std::string_view command = option == -1 ? "filessafe" : "fileconnections";
  if (indexFile.empty()) return {};
  const auto files = core::ReadNamedLines(ai, indexFile, command, ai_text::FileKind::kFileList);
  if (!files) return {};
  for (const std::string& file : *files) {
    if (file.empty()) continue;
    if (option == -1) {   // each file reflowed before it is scored; a refused file is neither
      if (!core::FileAllowed(ai, file, command)) continue;
      FileSort(ai, file);
    }
    analysis::ForEachNamedFileLine(ai, file, command, [&](const std::string& line) {
      CONScoreLine(ai, " " + line + " ");
      return true;
    });
  }
  return k.CONSummary;
}

void FileConnections(Ai& ai) {
  auto& k = ai.keywords;
  auto& p = ai.pipeline;
  pipeline::DisectInput(ai);
  ConnectionsSetUp(ai);
  // f1 serves twice: 1 kept linked words out during the set-up, and -1 now picks the form that
  // runs FileSort on a file before scoring it.
  const int mode = ai.brain.NNExpandedFields.Translation1;   // the buffer holds cell 911
  const std::string index = k.KeywordFileParam.empty() ? ai.brain.NNExpandedFields.Translation9.str() : k.KeywordFileParam;
  p.ToPrint = ai_text::Cut254(ConnectionsFiles(ai, index, mode));
  if (p.ToPrint.empty()) {
    ai.shell.ScroleWords = "KEY: CON:   no output";
  } else if (p.ToPrint.size() < 228) {
    ai.shell.ScroleWords =
        "CON: RQ:" + NumText(p.ReplyQuality) + "  CON count:" + NumText(k.CONCount) + ", " + p.ToPrint;
  }
  Scrole(ai);
}

}  // namespace keywords

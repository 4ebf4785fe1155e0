/*
 * Finds the lines of a file that contain a word, gathers them into a short text without the
 * excluded words, and stores the count in a cell. FileSearch hands the lines to its take function,
 * which counts matches and filters the whole gathered text again after each addition. The count is
 * written even when the file could not be opened, as zero.
 */
#include "keywords/word_search.h"

#include "analysis/file_to_input.h"
#include "brain/brain_file.h"
#include "core/named_file.h"
#include "core/text.h"
#include "engine/nine_digit_code.h"

namespace keywords {

namespace {

constexpr std::size_t kCollectRoom = 200;
// Lines are held as text registers: a longer line is cut to 254 characters (read one more to know).
constexpr analysis::LineCut kSearchLineCut{ai_text::kMaxText, ai_text::kMaxText + 1, ""};

void WriteResultCell(Ai& ai, int count) {
  if (!brain::ReadCell(ai, kFileSearchResultCell)) return;
  auto& cell = ai.brain.NNExpandedFields;
  cell.InputCode = count == 0 ? std::string("000000000") : engine::ConvertToBinary09(count);
  cell.Translation7 = ai_text::NumText(count);
  brain::WriteCell(ai, kFileSearchResultCell);
}

}  // namespace

std::string SentenceFilter(std::string_view text, std::string_view excludeText) {
  std::string out, word;
  const auto keep = [&](bool withBlank) {
    // Any part of excludeText counts as a match: with "party" there, "art" is dropped too. An
    // empty word is tested first because find would match it everywhere and its blank would be
    // lost.
    if (word.empty() || excludeText.find(word) == std::string_view::npos) {
      out += word;
      if (withBlank) out += ' ';
    }
    word.clear();
  };
  for (const char c : text) {
    if (c == ' ') keep(true);
    else word += c;
  }
  if (!word.empty()) keep(false);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string FileSearch(Ai& ai, std::string_view word, std::string_view excludeText) {
  auto& sh = ai.shell;
  int count = 0;
  std::string collected;
  const std::string wanted(word);
  const auto take = [&](const std::string& read) {
    std::string line = read;
    if (line.size() > ai_text::kMaxText) {   // an over-long line is cut and the search goes on
      line.resize(ai_text::kMaxText);
      sh.ScroleWords = "SBD:        read var overload...";
    }
    // An empty word would be found in every line, so it is ruled out and counts nothing.
    if (!wanted.empty() && line.find(wanted) != std::string::npos) {
      ++count;
      sh.ScroleWords = ai_text::Cut254("SBD:        word found: " + wanted);
      // At most 199 characters plus the blank make 200. A line that does not fit is still counted,
      // and a later, shorter one may yet be added.
      if (collected.size() + line.size() < kCollectRoom) {
        collected += ' ';
        collected += line;
        collected = SentenceFilter(collected, excludeText);
      }
    }
    return true;
  };
  if (ai_text::InFile in; core::OpenNamedInput(ai, in, ai.keywords.SearchFileName, "FileSearch",
                                                        ai_text::FileKind::kSearchedText))
    analysis::ForEachLine(in, take, kSearchLineCut);
  if (count == 0) sh.ScroleWords = ai_text::Cut254("SEARCH:     not found: " + wanted + "_no");
  WriteResultCell(ai, count);
  return collected;
}

}  // namespace keywords

/*
 * Three keyword handlers that work on the record buffer NNExpandedFields and the cell numbered
 * KeywordCellNumber. AlarmSet parses the input sentence first and reads the cell itself before
 * changing it. InputFilter and FileCopyNewName do no read of their own, so the buffer must already
 * hold the keyword cell when they are called. Changed fields reach the store only through
 * WriteCell, which takes the whole buffer.
 */
#include "keywords/alarm_commands.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "brain/brain_file.h"
#include "brain/field_checks.h"
#include "core/shell_services.h"
#include "core/status_line.h"
#include "core/text.h"
#include "engine/activation.h"
#include "core/named_file.h"

namespace keywords {

namespace {

// Splits at blanks and colons; runs of separators give no empty tokens, so "alarm 7:30" becomes
// "alarm", "7", "30".
std::vector<std::string> TimeTokens(std::string_view sentence) {
  std::vector<std::string> tokens;
  std::string token;
  for (const char c : sentence) {
    if (c == ' ' || c == ':') {
      if (!token.empty()) tokens.push_back(std::move(token));
      // A moved-from string has no defined content, so it is emptied before the next token is
      // collected.
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

// A number of the time: a value other than 0, or digits only (so "0" and "00" are numbers too).
bool IsTimeNumber(const std::string& token) {
  return ai_text::Val(token) != 0 || std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A time number of one digit gets a "0" in front; any other is kept as typed ("7pm", "007").
std::string TwoDigits(const std::string& token) {
  if (token.size() != 1 || token[0] < '0' || token[0] > '9') return token;
  return std::string{'0', token[0]};
}

}  // namespace

void AlarmSet(Ai& ai) {
  Trace(ai, "AlarmSet...");
  const std::string& sentence = ai.pipeline.InputSentence;
  const std::vector<std::string> tokens = TimeTokens(sentence);
  std::string hours, minutes, words;
  bool haveHours = false, haveMinutes = false;
  // In "alarm 7:30 wake up", "alarm" precedes the time and is dropped, 7 becomes the hours, 30 the
  // minutes, and "wake " plus "up" the words. The last token can't be the hours, so "alarm 7"
  // counts as incomplete.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const bool last = i + 1 == tokens.size();
    if (IsTimeNumber(token)) {
      if (!last && !haveHours) {
        hours = token;
        haveHours = true;
      } else {
        minutes = token;
        haveMinutes = true;
      }
    } else if (last) {
      if (haveHours && haveMinutes) words += token;
    } else if (haveHours && haveMinutes) {
      words += token + " ";
    }
  }
  const int cellNumber = ai.keywords.KeywordCellNumber;
  if (!haveHours || !haveMinutes) {
    ai.shell.ScroleWords = "ALARM:      no complete time in the input, the alarm stays as it was";
    Scrole(ai);
    return;
  }
  // Reading first keeps the fields not set below; a failed read writes nothing.
  if (!brain::ReadCell(ai, cellNumber)) return;
  auto& cell = ai.brain.NNExpandedFields;
  if (words.empty()) words = "alarm";
  cell.Translation12 = sentence;
  cell.WeightsMiscVar04 = "<words-ifa:" + words + ">" + cell.Translation11.str();
  cell.Translation7 = TwoDigits(hours) + ":" + TwoDigits(minutes);
  brain::WriteCell(ai, cellNumber);
  core::AlarmListUpdate(ai);
}

void InputFilter(Ai& ai) {
  const int cellNumber = ai.keywords.KeywordCellNumber;
  Trace(ai, "InputFilter...Cell:" + ai_text::NumText(cellNumber));
  const brain::BrainCell& cell = ai.brain.NNExpandedFields;
  const int target = cell.Translation1, first = cell.Translation2, further = cell.Translation3;
  const std::string separator = cell.Translation11.empty() ? std::string(" ") : cell.Translation11.str();
  const auto& p = ai.pipeline;
  // The sum is made in 64 bits so that large f2 and f3 can't overflow. An empty word list gives
  // -1, and the loop doesn't run.
  const int last = int(std::min<std::int64_t>({std::int64_t(first) + further, p.NumberOfWords,
                                                std::int64_t(p.string5.size()) - 1}));
  std::string result;
  for (int i = std::max(first, 1); i <= last; ++i) {
    const std::string& word = p.string5[std::size_t(i)];
    if (word.empty()) continue;
    // A single word stays bare; in a range the separator follows every word, the last included.
    if (further == 0) result = word;
    else result += word + separator;
  }
  result = ai_text::Cut254(result);
  // An empty result leaves the earlier ToPrint or SwopVar standing.
  if (!result.empty()) {
    if (target == 0 || target == 2) ai.pipeline.ToPrint = result;
    else ai.engine.SwopVar = result;
  }
  // Runs after the result is stored, and also when it is empty.
  if (target > 1) {
    Trace(ai, "InputFilter...ActivateCell:" + ai_text::NumText(cellNumber));
    engine::NNActivateCell(ai, cellNumber, "InputFilter");
  }
  Trace(ai, "InputFilter...IFOutput: " + result);
}

void FileCopyNewName(Ai& ai) {
  namespace fs = std::filesystem;
  const int cellNumber = ai.keywords.KeywordCellNumber;
  brain::BrainCell& cell = ai.brain.NNExpandedFields;
  if (cell.Translation9.empty()) return;
  const std::string source = cell.Translation9.str();
  const std::size_t dot = source.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : source.substr(dot + 1);
  const fs::path folder = cell.Translation11.empty() ? ai.home : FieldPath(ai, cell.Translation11.view());
  // With f7 "4" and source "note.txt" the copy is named "5.txt".
  const int counter = ai_text::ValInt(cell.Translation7.view()) + 1;
  const fs::path from = FieldPath(ai, source);
  const fs::path to = folder / (std::to_string(counter) + (extension.empty() ? "" : "." + extension));
  // Both paths are checked before the counter changes, so a refusal uses up no number.
  if (!core::FileAllowed(ai, from, source, "filecopynewname") || !core::FileAllowed(ai, to, to.string(), "filecopynewname")) return;
  cell.Translation7 = std::to_string(counter);
  brain::WriteCell(ai, cellNumber);
  // Normalized paths are compared so that a file isn't copied onto itself; the counter has moved
  // on even then.
  if (to.lexically_normal() != from.lexically_normal()) ai.platform.system().CopyFile(from, to, true);
}

}  // namespace keywords

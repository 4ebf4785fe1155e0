/*
 * Turns lines of text into sentence-type cells. Each line is lower-cased and passed through
 * ToPrint to DisectInput, whose result is read from SentenceCode; a usable code that the lookup
 * does not find is staged and appended by PutInBD. The staging registers carry the new cell
 * between the two functions, so they must be filled before PutInBD is called.
 */
#include "analysis/sc_learning.h"

#include <string>

#include "brain/brain_file.h"
#include "brain/new_cell.h"
#include "brain/translation_file.h"
#include "pipeline/disect_input.h"
#include "pipeline/show_pass.h"
#include "core/bounded_read.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"

namespace analysis {

namespace {
constexpr int kNewCellTemplateCell = 1501;
constexpr int kSentenceTypeCell = 32;
}  // namespace

void PutInBD(Ai& ai) {
  Trace(ai, "PutInBD");
  auto& b = ai.brain;
  auto& cell = b.NNExpandedFields;
  const int previous = brain::HeaderLastCell(ai);
  // A negative last cell number stops here, before the record buffer or the counters are touched.
  if (previous < 0) return;
  const int n = previous + 1;

  // The template is read first, so fields not overwritten below keep its values in the new cell.
  brain::ReadCell(ai, kNewCellTemplateCell);
  for (int k = 1; k <= 4; ++k) cell.IntField(k) = b.StagingInts[std::size_t(k)];
  // Text fields sit four places lower in staging: f5 comes from StagingFields[1] and f12 from
  // StagingFields[8].
  for (int k = 5; k <= 12; ++k) cell.TextFieldF(k) = b.StagingFields[std::size_t(k - 4)];
  cell.WeightsMiscVar04 = b.StagingFields[9];
  cell.Emotion = "<f:1>";
  cell.WeightsFile = std::to_string(n) + ".nnt";
  // The size and last-entry registers move only after a successful append, so a failure leaves
  // them at their old values.
  if (!brain::AppendCell(ai, n)) return;
  b.BrainSize = n;
  b.NNECellNumber = n;
  b.BDLastEntry = n;
  pipeline::ShowPass(ai);
}

void SCFromText(Ai& ai, std::string_view fileName) {
  SCFromLines(ai, ai_text::ReadLines(ai, std::string(fileName), ai_text::FileKind::kText));
}

void SCFromLines(Ai& ai, const std::optional<std::vector<std::string>>& lines) {
  auto& p = ai.pipeline;
  auto& b = ai.brain;
  int added = 0, bad = 0, known = 0;
  if (!lines) {
    ShowMsg(ai, "can't read file", "SCFromText");
  } else {
    for (const std::string& raw : *lines) {
      const std::string line = ai_text::LowerCase(raw);
      if (line.empty()) continue;
      p.ToPrint = line;
      pipeline::DisectInput(ai);
      b.TFSearchMode = 0;
      const std::string code = p.SentenceCode;
      // A "B" or "#" anywhere in the code rejects the whole line, before any lookup.
      if (ai_text::Contains(code, "B") || ai_text::Contains(code, "#")) {
        ++bad;
        continue;
      }
      if (brain::LookInTFFor(ai, code, "SCFromText") != 0) {
        ++known;
        continue;
      }
      b.StagingInts[1] = b.StagingInts[2] = b.StagingInts[3] = 0;
      b.StagingInts[4] = kSentenceTypeCell;
      b.StagingFields[1].clear();
      // Entry 2 becomes f6, the word field; entries 7 and 8 below become f11 and f12.
      b.StagingFields[2] = code;
      for (int k = 3; k <= 6; ++k) b.StagingFields[std::size_t(k)].clear();
      b.StagingFields[7] = ai_text::Cut254(code + "  is the sentence code for, " + line);
      b.StagingFields[8] = ai_text::Cut254(line);
      PutInBD(ai);
      ++added;
    }
  }
  ai.shell.ScroleWords = "KEY:  TX-SC added:" + ai_text::NumText(added) + ", bad words:" + ai_text::NumText(bad) +
                         ", already in BD:" + ai_text::NumText(known);
  Scrole(ai);
}

}  // namespace analysis

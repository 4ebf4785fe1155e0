#include "brain/csv_export.h"

#include <array>
#include <fstream>
#include <system_error>
#include <vector>

#include "brain/brain_file.h"
#include "brain/text_import.h"
#include "core/bounded_read.h"
#include "core/input_file.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/time_text.h"
#include "core/output_file.h"

namespace brain {

using core::TwoDigits;

namespace {

using TextOf = TextField BrainCell::*;

constexpr std::array<std::int32_t BrainCell::*, 4> kNumberColumns{
    &BrainCell::Translation1, &BrainCell::Translation2, &BrainCell::Translation3, &BrainCell::Translation4};
constexpr std::array<TextOf, 8> kFieldColumns{
    &BrainCell::Translation5, &BrainCell::Translation6, &BrainCell::Translation7, &BrainCell::Translation8,
    &BrainCell::Translation9, &BrainCell::Translation10, &BrainCell::Translation11, &BrainCell::Translation12};
constexpr std::array<TextOf, 9> kRecordTextColumns{
    &BrainCell::InputCode, &BrainCell::PreviousInputCode, &BrainCell::OutputCode,
    &BrainCell::PreviousOutputCode, &BrainCell::WeightsFile, &BrainCell::CellAction,
    &BrainCell::Emotion, &BrainCell::WeightsMiscVar03, &BrainCell::WeightsMiscVar04};

void AppendNumber(std::string& line, std::int32_t v) {
  line += ai_text::NumText(v);
  line += ',';
}

// A text column: a comma or a line break would split the line, so it goes out as a blank.
void AppendText(std::string& line, const TextField& t) {
  for (char ch : t.view()) line += (ch == ',' || ch == '\r' || ch == '\n') ? ' ' : ch;
  line += ',';
}

}  // namespace

std::string CellCSVLine(const BrainCell& c) {
  std::string line;
  line.reserve(1024);
  for (auto f : kNumberColumns) AppendNumber(line, c.*f);
  for (auto f : kFieldColumns) AppendText(line, c.*f);
  for (int k = 0; k < kNodes; ++k) {
    AppendNumber(line, c.NodeToCell[k]);
    AppendNumber(line, c.NodeToNode[k]);
  }
  AppendNumber(line, c.OwnNumberStamp);
  for (auto f : kRecordTextColumns) AppendText(line, c.*f);
  line.pop_back();   // no comma after the last column
  return line;
}

void CellFromCSVLine(std::string_view line, BrainCell& c) {
  std::array<std::string_view, kCsvColumns> col{};   // missing columns stay empty
  std::size_t start = 0;
  for (int i = 0; i < kCsvColumns; ++i) {
    const std::size_t comma = line.find(',', start);
    col[std::size_t(i)] = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::size_t i = 0;
  for (auto f : kNumberColumns) c.*f = ReadNumber(col[i++]);
  for (auto f : kFieldColumns) c.*f = col[i++];
  for (int k = 0; k < kNodes; ++k) {
    c.NodeToCell[k] = ReadNumber(col[i++]);
    c.NodeToNode[k] = ReadNumber(col[i++]);
  }
  c.OwnNumberStamp = ReadNumber(col[i++]);
  for (auto f : kRecordTextColumns) c.*f = col[i++];
}

std::filesystem::path DatedBackupPath(const Ai& ai) {
  const platform::LocalTime now = ai.platform.clock().Now();
  const std::string stem = "data/BrainDatabase_" + TwoDigits(now.day) + "-" + TwoDigits(now.month) + "-" +
                           std::to_string(now.year);
  std::filesystem::path path = HomePath(ai, stem + ".dat");
  std::error_code ec;
  for (int k = 2; std::filesystem::exists(path, ec); ++k) path = HomePath(ai, stem + "_" + std::to_string(k) + ".dat");
  return path;
}

void TFToCSV(Ai& ai) {
  ai.shell.ScroleWords = std::string("KEY:       ") + " WARNING! any commers in cell fields will be removed";
  Scrole(ai);
  ReadCell(ai, kHeaderCell);
  ai.brain.BrainSize = ai.brain.BDLastEntry = ai.brain.NNExpandedFields.NodeToCell[0];

  ai_text::OutFile out(HomePath(ai, "TFToCSV.csv"));
  if (!out) {
    ShowMsg(ai, "Can't create CSV file", "Stop");
    return;
  }
  std::string chunk;
  for (int n = kFirstTFCell; n <= ai.brain.BrainSize; ++n) {
    ReadCell(ai, n);
    chunk += CellCSVLine(ai.brain.NNExpandedFields);
    chunk += "\r\n";
    if (chunk.size() > (1u << 20)) {
      out.write(chunk.data(), std::streamsize(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), std::streamsize(chunk.size()));
  out.close();
  if (!out) ShowMsg(ai, "Can't create CSV file", "Stop");
}

void CSVToTF(Ai& ai) {
  // Each line becomes a cell: a file of more lines (or bytes) than a store is made of is refused
  // before anything is copied or written. The file is then read a line at a time.
  const std::filesystem::path csv = HomePath(ai, "TFToCSV.csv");
  const ai_text::ReadResult fits = ai_text::CheckBound(csv, ai_text::FileKind::kCellCsv);
  if (fits == ai_text::ReadResult::kNotOpened) return;   // no file: nothing to import
  if (fits == ai_text::ReadResult::kTooLarge) {
    ai_text::ScroleTooLarge(ai, csv.string());
    return;
  }

  // The copy of the store comes first; without it the import does not run.
  const std::filesystem::path backup = DatedBackupPath(ai);
  ai.brain.BrainFile.Flush();
  std::error_code ec;
  std::filesystem::copy_file(HomePath(ai, "data/BrainDatabase.dat"), backup, std::filesystem::copy_options::none, ec);
  if (ec) {
    ShowMsg(ai, "Can't create backup file: " + backup.string(), "Stop");
    return;
  }

  ReadCell(ai, kHeaderCell);
  ai.brain.BrainSize = ai.brain.NNExpandedFields.NodeToCell[0];
  int n = kFirstTFCell - 1;   // the last cell written
  const ai_text::ReadResult read = ai_text::ForEachLine(csv, ai_text::FileKind::kCellCsv, [&](std::string_view line) {
    ReadCell(ai, n + 1);
    CellFromCSVLine(line, ai.brain.NNExpandedFields);
    if (!WriteCell(ai, n + 1)) {
      // A full disk: the store ends with the last cell that was written whole.
      ShowMsg(ai, "Can't write cell" + ai_text::NumText(n + 1) + ", the import stopped there", "Stop");
      return false;
    }
    ++n;
    return true;
  });
  // A file that grew past its bound since it was checked ends the import at the bound.
  ai_text::SayWhenTooLarge(ai, read, csv);
  if (n < kFirstTFCell) return;   // nothing written: the store stays as it was

  ReadCell(ai, kHeaderCell);
  ai.brain.NNExpandedFields.NodeToCell[0] = n;
  ai.brain.BrainSize = ai.brain.BDLastEntry = n;
  WriteCell(ai, kHeaderCell);
}

}  // namespace brain

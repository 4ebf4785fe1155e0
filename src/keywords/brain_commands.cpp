#include "keywords/brain_commands.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "brain/brain_file.h"
#include "brain/brain_sort.h"
#include "brain/csv_export.h"
#include "brain/field_checks.h"
#include "brain/new_brain_data.h"
#include "brain/sort_names.h"
#include "brain/record_scan.h"
#include "brain/reserved_cells.h"
#include "brain/text_import.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/named_file.h"
#include "keywords/word_store.h"
#include "keywords/helper_library.h"
#include "keywords/keyword_table.h"

namespace keywords {

namespace fs = std::filesystem;
using ai_text::NumText;
using ai_text::ValInt;

namespace {

constexpr std::size_t kLongFileName = 210;          // longer names are left out of the status line
constexpr std::size_t kTrainingListLimit = 1000000;
constexpr std::uintmax_t kSmallTrainingFile = 63;   // fewer than three pairs: not worth keeping
constexpr int kModeCleanAbove = 2000;

void Status(Ai& ai, std::string text) {
  ai.shell.ScroleWords = std::move(text);
  Scrole(ai);
}

// Writes records 1 to count of the open store, each passed through change (which may alter the
// bytes), into a work file beside target, and renames the work file into target only when every
// record is written and on the disk. False, with no work file left behind, when any step failed.
bool WriteStoreCopy(Ai& ai, const fs::path& target, std::int64_t count,
                    const std::function<void(int, brain::CellBytes&)>& change) {
  const fs::path work = target.string() + ".new";
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  fs::remove(work, ec);
  brain::RecordFile copy{brain::kCellSize};
  if (!copy.Open(work)) return false;
  brain::GiveAllPendingNames(ai);   // the records are copied as they lie
  brain::RecordFile& store = ai.brain.BrainFile;
  brain::CellBytes bytes{};
  bool whole = true;
  for (std::int64_t n = 1; whole && n <= count; ++n) {
    whole = store.Read(n, bytes);
    if (!whole) break;
    change(int(n), bytes);
    whole = copy.Write(n, bytes);
  }
  whole = whole && copy.Flush();
  copy.Close();
  if (whole) fs::rename(work, target, ec);
  if (!whole || ec) {
    fs::remove(work, ec);
    return false;
  }
  return true;
}

std::int32_t IntAt(const brain::CellBytes& bytes, std::size_t at) { return brain::RecordInt(bytes.data(), at); }
void SetIntAt(brain::CellBytes& bytes, std::size_t at, std::int32_t value) {
  const auto v = std::uint32_t(value);
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// Empties f5 of every ordinary cell whose command word is "na" (the word for no command). Only the
// whole word counts: command words that hold the letters "na" keep their f5.
void KwClearNA(Ai& ai) {
  auto& cell = ai.brain.NNExpandedFields;
  for (int n = brain::kFirstTFCell; n <= ai.brain.BDLastEntry; ++n) {
    if (!brain::ReadCell(ai, n)) break;
    if (ai_text::LowerCase(cell.Translation5.view()) != "na") continue;
    cell.Translation5 = "";
    brain::WriteCell(ai, n);
  }
}

// A copy of cells 1 to the header's last cell in data/BDRBrainDatabase.dat; the open store is left
// as it is. The copy is built under a work name and takes the final name only when it is whole.
void BDResize(Ai& ai) {
  brain::ReadCell(ai, brain::kHeaderCell);
  const std::int64_t last = std::min<std::int64_t>(ai.brain.NNExpandedFields.NodeToCell[0],
                                                   ai.brain.BrainFile.RecordCount());
  if (!WriteStoreCopy(ai, HomePath(ai, "data/BDRBrainDatabase.dat"), last, [](int, brain::CellBytes&) {}))
    ShowMsg(ai, "can't write file", "BDResize");
}
void KwBDResize(Ai& ai) { BDResize(ai); }

// Lists the cell words that the next cell repeats (FDFile.txt of the start folder) and counts them.
void FindDouble(Ai& ai) {
  brain::ReadCell(ai, brain::kHeaderCell);
  const std::int64_t end = std::int64_t(ai.brain.NNExpandedFields.NodeToCell[0]) - 1;
  const fs::path file = HomePath(ai, "FDFile.txt");
  if (!ai_text::WriteLines(file, {})) {
    ShowMsg(ai, "can't write file", "FindDouble");
    return;
  }
  std::vector<std::string> doubles;
  for (int c = brain::kFirstTFCell; c <= end; ++c) {
    if (!brain::ReadCell(ai, c)) break;
    const std::string word = ai.brain.NNExpandedFields.Translation6.str();
    if (!brain::ReadCell(ai, c + 1)) break;
    if (ai.brain.NNExpandedFields.Translation6.view() == word) doubles.push_back(word);
  }
  if (!ai_text::WriteLines(file, doubles)) ShowMsg(ai, "can't write file", "FindDouble");
  Status(ai, "KEY:        number of doubles:" + NumText(std::int64_t(doubles.size())));
}
void KwFindDouble(Ai& ai) { FindDouble(ai); }

// Deletes the training files of fewer than three pairs whose cell runs no "<f:" tag, after listing
// every training file in data/nntFiles.txt.
void RemoveUnusedTFile(Ai& ai) {
  std::error_code ec;
  const fs::path weights = HomePath(ai, "weights");
  std::vector<std::string> found;
  for (fs::directory_iterator it(weights, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".nnt") found.push_back(it->path().filename().string());
  std::sort(found.begin(), found.end());   // the listing in name order
  std::string list;
  std::set<std::string> names;
  for (const std::string& name : found) {
    if (list.size() + name.size() + 1 >= kTrainingListLimit) break;
    // A cell's file is looked for after a blank in the listing, so the first file is always kept.
    if (!list.empty()) names.insert(name);
    list += name + " ";
  }
  ai_text::WriteLines(HomePath(ai, "data/nntFiles.txt"), {list});

  int deleted = 0;
  for (int c = brain::kFirstTFCell + 1; c <= ai.brain.BDLastEntry; ++c) {
    ai.platform.loop().PumpPending();
    if (!brain::ReadCell(ai, c)) break;
    const std::string name = std::to_string(c) + ".nnt";
    if (ai_text::Contains(ai.brain.NNExpandedFields.Emotion.view(), "<f:") || !names.contains(name)) continue;
    const fs::path file = weights / name;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
      Trace(ai, "RemoveUnusedTFile...problem opening:" + file.string());
      continue;
    }
    if (size >= kSmallTrainingFile) {
      Trace(ai, "RemoveUnusedTFile...NOT deleated:" + file.string());
      continue;
    }
    Trace(ai, "RemoveUnusedTFile:" + file.string() + ", length:" + NumText(std::int64_t(size)));
    if (fs::remove(file, ec)) ++deleted;
  }
  Trace(ai, "deleated files:" + NumText(deleted));
  Status(ai, "K:   RUTF:  number of deleated training files:" + NumText(deleted));
  ai.keywords.WordStore.clear();
  BigVarTwoSetUp(ai);
}
void KwCleanTrainFiles(Ai& ai) { RemoveUnusedTFile(ai); }

void KwCheckBrainFields(Ai& ai) { brain::CheckBrainFields(ai, "keywords"); }

// The cells f7 to f10 as text blocks: appended to data/NewBrainData.txt, or written anew to any
// other file named in f9.
void KwBulkWrite(Ai& ai) {
  const auto& k = ai.keywords;
  const int from = ValInt(k.KeywordF7);
  const int to = ValInt(k.KeywordF10);
  if (to > ai.brain.BDLastEntry || from < 2) return;
  const fs::path file = k.KeywordFileParam.empty() ? HomePath(ai, "data/NewBrainData.txt") : FieldPath(ai, k.KeywordFileParam);
  if (!core::FileAllowed(ai, file, k.KeywordFileParam, "bulkwrite")) return;
  const bool append = ai_text::Contains(k.KeywordFileParam, "NewBrainData.txt");
  std::vector<std::string> lines;
  for (int n = from; n <= to; ++n) {
    brain::ReadCell(ai, n);
    for (std::string& line : brain::CellBlockLines(n, ai.brain.NNExpandedFields)) lines.push_back(std::move(line));
  }
  const std::string name = file.string();
  const bool written = ai_text::WriteLines(file, lines, append, !k.KeywordFileParam.empty());
  if (name.size() < kLongFileName)
    ai.shell.ScroleWords = (written ? "KEY:        writing cell data to file: " : "KEY:        problem writing file: ") + name;
  Scrole(ai);
}

// The record passed through the helper library's field swap and written back to the keyword cell.
void KwBDTesting(Ai& ai) {
  brain::CellBytes bytes{};
  brain::EncodeCell(ai.brain.NNExpandedFields, bytes);
  brain::DecodeCell(BDVariableSwop(bytes), ai.brain.NNExpandedFields);
  brain::WriteCell(ai, ai.keywords.KeywordCellNumber);
}

void KwCleanType(Ai& ai) { brain::ResetTypes(ai); }
void KwCleanNode(Ai& ai) { brain::ResetNode(ai); }
void KwSixPClean(Ai& ai) { brain::ResetNodes5And6(ai); }
void KwCheckFixReset(Ai& ai) { brain::SetDefaultCells(ai, "cfr"); }
void KwCheckFix(Ai& ai) { brain::SetDefaultCells(ai, "keyword"); }
void KwBrainCellErrors(Ai& ai) { brain::BrainCellErrors(ai); }
void KwSortBrain(Ai& ai) { brain::SortBrain(ai, "Keyword"); }
void KwImportFromCSV(Ai& ai) { brain::CSVToTF(ai); }
void KwExportBrainToCSV(Ai& ai) { brain::TFToCSV(ai); }
void KwFindF1High(Ai&) {}

// The last cell number for the scans of this run (cell 1 keeps its own). Only numbers from 201 up
// to the cells the file holds are taken: a larger one would send the scans past the end of the file.
void KwLastCellNumber(Ai& ai) {
  const int n = ValInt(ai.keywords.KeywordF11);
  const std::int64_t records = ai.brain.BrainFile.RecordCount();
  if (n > 200 && n <= records) {
    ai.brain.BDLastEntry = n;
    return;
  }
  Status(ai, "KEY:        lastcellnumber:" + NumText(n) + " refused, it must lie from 201 to the" +
                 NumText(records) + " cells of the file");
}

void KwChangeTFEntry(Ai& ai) { Status(ai, "KEY:        changetfentry DISABLED since DaR015e..."); }

// Reads cell blocks back from the file of f9 (under the start folder unless it is a full path).
void KwUpdateBrain(Ai& ai) {
  auto& k = ai.keywords;
  if (!k.KeywordFileParam.empty()) {
    const auto file = core::CheckedNamedPath(ai, k.KeywordFileParam, "updatebrain");
    if (!file) return;
    k.KeywordFileParam = file->string();
  }
  ai.brain.NNECellNumber = k.KeywordCellNumber;
  brain::UpdateBrain(ai, k.KeywordFileParam);
}
void KwChangeGetStartPath(Ai& ai) { brain::ChangeGetStartPath(ai); }
void KwChangeToGetStartPath(Ai& ai) { brain::ChangeToGetStartPath(ai); }
void KwReadControlTF(Ai& ai) {
  ai.shell.EventCount[77] += 1;
  brain::SetSystemCells(ai);
}

// Sets f1 to 0 in every ordinary cell whose f1 is above 2000. The changed store is built in a work
// file and put in place of the store only when whole, so a failure part way changes nothing.
void ModeClean(Ai& ai) {
  auto& b = ai.brain;
  const std::size_t f1 = brain::offset::Translation(1);
  const int last = b.BDLastEntry;
  const auto changes = [&](int n, const brain::CellBytes& bytes) {
    return n >= brain::kFirstTFCell && n <= last && IntAt(bytes, f1) > kModeCleanAbove;
  };
  bool any = false;
  brain::CellBytes bytes{};
  brain::GiveAllPendingNames(ai);   // the records are read as they lie
  for (int n = brain::kFirstTFCell; !any && n <= last && b.BrainFile.Read(n, bytes); ++n) any = changes(n, bytes);
  if (!any) return;
  if (b.BrainFile.ReadOnly()) {
    Status(ai, "KEY:        modeclean: the Brain Database is open for reading only, nothing changed");
    return;
  }
  const std::int64_t records = b.BrainFile.RecordCount();
  const fs::path work = HomePath(ai, "data/MCBrainDatabase.dat");
  bool whole = WriteStoreCopy(ai, work, records, [&](int n, brain::CellBytes& record) {
    if (changes(n, record)) SetIntAt(record, f1, 0);
  });
  if (!whole) {
    Status(ai, "KEY:        modeclean: can't write the changed Brain Database, nothing changed");
    return;
  }
  b.BrainFile.Flush();
  brain::CloseBrainFile(ai);
  std::error_code ec;
  fs::rename(work, HomePath(ai, "data/BrainDatabase.dat"), ec);
  whole = !ec;
  if (ec) fs::remove(work, ec);
  if (!brain::OpenBrainFile(ai)) ShowMsg(ai, "Save Brain ERROR, the Ai may need to be restarted", "ModeClean");
  if (!whole) Status(ai, "KEY:        modeclean: can't write the changed Brain Database, nothing changed");
}
void KwModeClean(Ai& ai) { ModeClean(ai); }

}  // namespace keywords

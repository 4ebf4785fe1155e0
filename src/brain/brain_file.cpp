#include "brain/brain_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "brain/brain_sort.h"
#include "brain/kept_index.h"
#include "brain/sort_names.h"
#include "brain/record_file.h"
#include "brain/sort_commit.h"
#include "brain/word_index.h"

#include "core/shell_services.h"
#include "core/settings_records.h"
#include "core/status_line.h"
#include "core/text.h"
#include "platform/platform.h"

namespace brain {

using ai_text::NumText;

static_assert(offsetof(BrainCell, CellWeights) - offsetof(BrainCell, OwnNumberStamp) ==
              offset::CellWeights - offset::OwnNumberStamp);

namespace {

bool OpenStore(Ai& ai, StoreIndexes* built) {
  // A sort cut short while it put the sorted store in place ends first: its training files are
  // where its cells say before anything reads them.
  const SortCommitEnd commit = FinishSortCommit(ai.home);
  for (const std::string& name : commit.unmoved) ShowMsg(ai, "Can't move training file to: " + name, "Stop");
  if (commit.ignored) {
    ai.shell.ScroleWords = "Sort list not written by this program ignored: data/SBCommit.dat";
    Scrole(ai);
  }
  ai.brain.BrainFileName = HomePath(ai, "data/BrainDatabase.dat").string();
  // The backup notes the store as this run finds it before a byte of it is written, and notices a
  // new store put in place of the old one.
  ai.brain.StoreCopy.StoreOpening(ai.brain.BrainFileName);
  // The store as it lies before opening it: the indexes kept at the last close are of this file.
  const std::optional<FileStamp> found = StampOf(ai.brain.BrainFileName);
  ai.brain.TFCheckIndex.SetTrainingFolder(TrainingFilesFolder(ai));
  // Every cell the run changes is noted for the kept indexes before its bytes reach the store.
  ai.brain.BrainFile.SetChangeNote([&ai](std::int64_t first, std::int64_t last) { ai.brain.IndexLog.BeforeChange(first, last); });
  bool opened = ai.brain.BrainFile.Open(ai.brain.BrainFileName);
  ai.brain.BrainFileError = opened ? 0 : errno;
  // A store that may be read but not written (a read-only file or disk) still answers.
  if (!opened && (errno == EACCES || errno == EPERM || errno == EROFS))
    opened = ai.brain.BrainFile.OpenReadOnly(ai.brain.BrainFileName);
  if (opened && built) {
    // Built as the sorted store was written; indexes kept for the store it replaced are of no use.
    ForgetKeptStoreIndexes(ai);
    ai.brain.TFWordIndex = std::move(built->words);
    ai.brain.TFKindIndex = std::move(built->kinds);
    ai.brain.TFCheckIndex = std::move(built->checks);
  } else if (!opened || !LoadKeptStoreIndexes(ai, found)) {
    RebuildWordIndex(ai);
  }
  return opened;
}

}  // namespace

bool OpenBrainFile(Ai& ai) { return OpenStore(ai, nullptr); }

bool OpenBrainFile(Ai& ai, StoreIndexes&& built) { return OpenStore(ai, &built); }

void CloseBrainFile(Ai& ai) {
  // The names a start gives back after a sort are in the store before anything else may read it.
  GiveAllPendingNames(ai);
  WriteHeldCells(ai);
  const bool wasOpen = ai.brain.BrainFile.IsOpen();
  ai.brain.BrainFile.Close();
  // The indexes describe the store as it is now; the next opening takes them when it still is.
  if (wasOpen) KeepStoreIndexes(ai, StampOf(ai.brain.BrainFileName));
  ai.brain.TFWordIndex.Clear();
  ai.brain.TFCheckIndex.Clear();
}

bool ReadCell(Ai& ai, int n) {
  if (n < 1) return false;
  if (ai.brain.NamesToGive.Has(n)) GivePendingName(ai, n);
  // A kept or recent record is decoded where it stands, without a copy of its bytes first.
  if (const unsigned char* known = ai.brain.BrainFile.KnownRecord(n)) {
    DecodeCell(known, ai.brain.NNExpandedFields);
    return true;
  }
  if (n > ai.brain.BrainFile.RecordCount()) return false;   // not in the file: the buffer stays
  CellBytes bytes;
  if (!ai.brain.BrainFile.Read(n, bytes)) return false;
  DecodeCell(bytes, ai.brain.NNExpandedFields);
  return true;
}

bool ReadCellPart(Ai& ai, int n, std::size_t at, std::span<unsigned char> out) {
  if (ai.brain.NamesToGive.Has(n)) GivePendingName(ai, n);
  return n >= 1 && ai.brain.BrainFile.ReadPart(n, at, out);
}

bool TagProgramHas(Ai& ai, int n, std::string_view text) {
  std::array<unsigned char, kTextSize> program;
  return ReadCellPart(ai, n, offset::WeightsMiscVar04, program) && ai_text::Contains(TextIn(program.data()), text);
}

std::array<std::int32_t, kNodes> ReadCellLinks(Ai& ai, int n) {
  std::array<std::int32_t, kNodes> links{};
  std::array<unsigned char, 8 * kNodes> part{};
  // Walks read the links of many cells in a row: a kept or recent record is read where it lies.
  const unsigned char* bytes = n >= 1 ? ai.brain.BrainFile.KnownRecord(n) : nullptr;
  if (!bytes) {
    if (!ReadCellPart(ai, n, offset::NodeCell(1), part)) return links;
    bytes = part.data();
  }
  for (int k = 1; k <= kNodes; ++k) std::memcpy(&links[k - 1], bytes + offset::NodeCell(k), 4);
  return links;
}

bool CellFields::Read(Ai& ai, int n) {
  if (n < 1) return false;
  if (ai.brain.NamesToGive.Has(n)) GivePendingName(ai, n);
  if (const unsigned char* known = ai.brain.BrainFile.KnownRecord(n)) {
    record_ = known;
    return true;
  }
  if (n > ai.brain.BrainFile.RecordCount()) return false;
  if (!ai.brain.BrainFile.Read(n, copy_)) return false;
  record_ = copy_.data();
  return true;
}

std::array<std::int32_t, kNodes> CellFields::Links() const {
  std::array<std::int32_t, kNodes> links{};
  for (int k = 1; k <= kNodes; ++k) links[std::size_t(k - 1)] = Int(offset::NodeCell(k));
  return links;
}

bool CellScan::Read(int n) {
  if (!fields_.Read(ai_, n)) return false;
  unread_ = n;
  return true;
}

bool CellScan::ReadWhole(int n) {
  if (!ReadCell(ai_, n)) {
    Settle();
    return false;
  }
  unread_ = 0;
  return true;
}

void CellScan::Settle() {
  if (unread_ != 0) ReadCell(ai_, unread_);
  unread_ = 0;
}

namespace {

void ReportCellError(Ai& ai, const std::string& text) {
  ai.shell.ScroleWords = text;
  ai.shell.LogFields[3] = text;
  PutToLog(ai);
  ai.shell.ScroleWords = text;
  Scrole(ai);
}

}  // namespace

namespace {

// Reports why cell n is not written: its number (`allowed` false), or a store opened for reading only.
[[gnu::noinline]] bool RefuseWrite(Ai& ai, int n, bool allowed) {
  if (!allowed)
    ReportCellError(ai, "BD:         cell number refused:" + NumText(n));
  else
    ReportCellError(ai, "BD:         store opened for reading only, cell" + NumText(n) + " not written");
  return false;
}

// In line: asked before every write, of cells that are nearly always allowed.
inline bool MayWrite(Ai& ai, int n) {
  // The cells of a new store can always be written; only a cell above them needs the file's size.
  const bool allowed = n >= 1 && (n <= kNewStoreLastCell + 1 || n <= ai.brain.BrainFile.RecordCount() + 1);
  return (allowed && !ai.brain.BrainFile.ReadOnly()) || RefuseWrite(ai, n, allowed);
}

// The record into the file, after the backup has noted the cell as written (and, while it is being
// made, has taken the cell as it was).
bool WriteRecord(Ai& ai, int n, const CellBytes& bytes) {
  ai.brain.StoreCopy.BeforeWrite(std::int64_t(n - 1) * std::int64_t(kCellSize), std::int64_t(kCellSize));
  if (!ai.brain.BrainFile.Write(n, bytes)) {
    ReportCellError(ai, "BD:         ERROR writing cell" + NumText(n));
    return false;
  }
  return true;
}

// The fields the word and kind indexes are made from: the header's links, f4, f6, f12 and the
// training-file name.
bool TouchesIndexedFields(int n, std::size_t from, std::size_t end) {
  const auto overlaps = [&](std::size_t at, std::size_t size) { return from < at + size && at < end; };
  return (n == kHeaderCell && overlaps(0, offset::OwnNumberStamp)) || overlaps(offset::WeightsFile, kTextSize) ||
         overlaps(offset::Translation(4), 4) || overlaps(offset::Translation(6), kTextSize) ||
         overlaps(offset::Translation(12), kTextSize);
}

}  // namespace

bool WriteCell(Ai& ai, int n) {
  if (!MayWrite(ai, n)) return false;
  CellBytes bytes;
  EncodeCell(ai.brain.NNExpandedFields, bytes);
  if (!WriteRecord(ai, n, bytes)) return false;
  // The indexes follow the file: a write that left their fields alone leaves them as they are.
  const std::size_t from = ai.brain.BrainFile.LastWriteFirst(), end = ai.brain.BrainFile.LastWriteEnd();
  if (TouchesIndexedFields(n, from, end))
    WordIndexAfterWrite(ai, n);
  else
    ai.brain.TFWordIndex.CountWrite();
  ai.brain.TFCheckIndex.Update(n, bytes.data(), from, end);
  return true;
}

bool WriteCellPart(Ai& ai, int n, std::size_t at, std::span<const unsigned char> part) {
  if (at > kCellSize || part.size() > kCellSize - at) return false;
  if (!MayWrite(ai, n)) return false;
  RecordFile& store = ai.brain.BrainFile;
  // The backup learns of the bytes the part covers: a part write changes no others.
  ai.brain.StoreCopy.BeforeWrite(std::int64_t(n - 1) * std::int64_t(kCellSize) + std::int64_t(at), std::int64_t(part.size()));
  // Most part writes give the bytes the cell holds already: the store's one compare of the part
  // finds that, and there is nothing to write and nothing for the indexes to follow.
  if (!store.WritePart(n, at, part)) {
    ReportCellError(ai, "BD:         ERROR writing cell" + NumText(n));
    return false;
  }
  // The record as written, where the store keeps it (a kept, mapped or recent record): found once,
  // by the write itself, when the store knew the record before it.
  const unsigned char* record = store.LastWriteCopy();
  const bool known = record != nullptr;
  const std::size_t from = store.LastWriteFirst(), end = store.LastWriteEnd();
  if (from >= end) {
    // A known record found unchanged is no write at all; another is counted as WriteCell counts
    // a write that changes nothing.
    if (!known) ai.brain.TFWordIndex.CountWrite();
    return true;
  }
  const bool indexed = TouchesIndexedFields(n, from, end);
  // Counted as WriteCell counts a write that leaves the indexed fields alone.
  if (!indexed) ai.brain.TFWordIndex.CountWrite();
  CellBytes bytes;
  if (!known && !(record = store.KnownRecord(n))) {
    store.Read(n, bytes);
    record = bytes.data();
  }
  // A write of the header's links alone (its last cell number is written for every new cell)
  // leaves every field the indexes take from a cell as it was but the links themselves.
  const bool headerLinksOnly = n == kHeaderCell && end <= offset::OwnNumberStamp &&
                               (!ai.brain.TFKindIndex.ready() || ai.brain.TFKindIndex.CellCount() >= 1) &&
                               ai.brain.TFWordIndex.UpdateHeaderLinks(record);
  if (!headerLinksOnly && indexed) {
    // Decoding sets every field: the cell is kept from write to write rather than cleared for each.
    static thread_local BrainCell cell;
    DecodeCell(record, cell);
    ai.brain.TFWordIndex.Update(n, cell);
    ai.brain.TFKindIndex.Update(n, cell);
  }
  ai.brain.TFCheckIndex.Update(n, record, from, end);
  return true;
}

bool WriteOwnTrainingFileName(Ai& ai, int n) {
  const std::string own = WordIndex::OwnTrainingFileName(n);
  std::array<unsigned char, kTextSize> name{};
  const CellCheckIndex& checks = ai.brain.TFCheckIndex;
  WordIndex& words = ai.brain.TFWordIndex;
  // Known by the check index to hold the full path, and no text of more than the checked length
  // (the check index then looks at the name alone): the name and its closing zero are written
  // where they lie, as SetTextIn leaves a field; the bytes after them stay.
  if (checks.HoldsFullOwnName(n) && checks.ready() && (checks.Flags(n) & CellCheckIndex::kFieldFault) == 0 &&
      words.ready() && n <= words.CellCount()) {
    if (!MayWrite(ai, n)) return false;
    std::memcpy(name.data(), own.data(), own.size());
    const std::span<const unsigned char> part(name.data(), own.size() + 1);
    ai.brain.StoreCopy.BeforeWrite(std::int64_t(n - 1) * std::int64_t(kCellSize) + std::int64_t(offset::WeightsFile),
                                   std::int64_t(part.size()));
    if (!ai.brain.BrainFile.WriteBytes(n, offset::WeightsFile, part)) {
      ReportCellError(ai, "BD:         ERROR writing cell" + NumText(n));
      return false;
    }
    words.CountNameWrite(n, true);
    // The check index reads the written field alone.
    static thread_local CellBytes written{};
    std::memcpy(written.data() + offset::WeightsFile, name.data(), part.size());
    ai.brain.TFCheckIndex.Update(n, written.data(), offset::WeightsFile, offset::WeightsFile + part.size());
    return true;
  }
  // Otherwise by the name itself: a cell named otherwise since keeps that name.
  if (!ReadCellPart(ai, n, offset::WeightsFile, name)) return false;
  if (TextIn(name.data()) != TrainingFilesFolder(ai) + own) return true;
  SetTextIn(name.data(), own);
  return WriteCellPart(ai, n, offset::WeightsFile, name);
}

bool WriteBufferPart(Ai& ai, int n, std::size_t from, std::size_t end) {
  if (from > end || end > kCellSize) return false;
  // From the own-number stamp on, the buffer holds its fields as the record does on a
  // little-endian machine (brain_cell.cpp checks each field's place): the part is written from there.
  if constexpr (std::endian::native == std::endian::little) {
    if (from >= offset::OwnNumberStamp) {
      const auto* flat = reinterpret_cast<const unsigned char*>(&ai.brain.NNExpandedFields.OwnNumberStamp);
      return WriteCellPart(ai, n, from, std::span<const unsigned char>(flat + (from - offset::OwnNumberStamp), end - from));
    }
  }
  CellBytes bytes;
  EncodeCellPart(ai.brain.NNExpandedFields, from, end, bytes.data());
  return WriteCellPart(ai, n, from, std::span<const unsigned char>(bytes).first(end - from));
}

bool CellRunWriter::Put(int n, const BrainCell& cell, const CellBytes& before, const CellBytes& after) {
  const int next = first_ + int(run_.size() / kCellSize);
  if (!run_.empty() && (n != next || next - first_ >= kRunCells) && !Flush()) return false;
  if (run_.empty()) {
    first_ = n;
    run_.reserve(std::size_t(kRunCells) * kCellSize);
  }
  run_.insert(run_.end(), after.begin(), after.end());
  // The indexes follow the cell as WriteCell's would: only the bytes that change are looked at.
  const std::size_t from = SameFrom(before.data(), after.data(), 0, kCellSize);
  if (from == kCellSize) return true;
  const std::size_t end = SameUpTo(before.data(), after.data(), from, kCellSize);
  if (TouchesIndexedFields(n, from, end)) {
    ai_.brain.TFWordIndex.Update(n, cell);
    ai_.brain.TFKindIndex.Update(n, cell);
  } else {
    ai_.brain.TFWordIndex.CountWrite();
  }
  ai_.brain.TFCheckIndex.Update(n, after.data(), from, end);
  return true;
}

bool CellRunWriter::Flush() {
  if (run_.empty()) return true;
  const int count = int(run_.size() / kCellSize);
  bool written = MayWrite(ai_, first_ + count - 1);
  if (written) {
    ai_.brain.StoreCopy.BeforeWrite(std::int64_t(first_ - 1) * std::int64_t(kCellSize), std::int64_t(run_.size()));
    written = ai_.brain.BrainFile.WriteRecords(first_, run_);
    if (!written) ReportCellError(ai_, "BD:         ERROR writing cell" + NumText(first_));
  }
  run_.clear();
  if (!written) RebuildWordIndex(ai_);   // the indexes took cells the store may not hold
  return written;
}

namespace {

// Reports a held cell that the store could not take; the indexes took its bytes already.
void ReportHeldFailure(Ai& ai) {
  const std::int64_t failed = ai.brain.BrainFile.TakeHeldFailure();
  if (failed == 0) return;
  ReportCellError(ai, "BD:         ERROR writing cell" + NumText(failed));
  RebuildWordIndex(ai);
}

}  // namespace

HeldCellWrites::HeldCellWrites(Ai& ai) : ai_(ai) {
  ai.brain.BrainFile.BeginHold();
  before_ = ai.platform.loop().SetBeforeWait([&ai] { WriteHeldCells(ai); });
}

HeldCellWrites::~HeldCellWrites() {
  ai_.platform.loop().SetBeforeWait(std::move(before_));
  ai_.brain.BrainFile.EndHold();
  ReportHeldFailure(ai_);
}

void WriteHeldCells(Ai& ai) {
  ai.brain.BrainFile.WriteHeld();
  ReportHeldFailure(ai);
}

void SetTextIn(unsigned char* field, std::string_view text) {
  const std::size_t n = std::min(text.size(), kTextSize - 1);
  if (n > 0) std::memmove(field, text.data(), n);
  field[n] = 0;
}

int FindNNELastEntry(Ai& ai) {
  ReadCell(ai, kHeaderCell);
  auto& last = ai.brain.NNExpandedFields.NodeToCell[0];
  if (last < kFirstTFCell) {   // an unchanged header is not written again
    last = kFirstTFCell;
    WriteCell(ai, kHeaderCell);
  }
  ai.brain.BDLastEntry = last;
  if (Tracing(ai)) Trace(ai, "FindNNELastEntry:" + NumText(last));
  return last;
}

void SaveBrain(Ai& ai) {
  auto& sh = ai.shell;
  const int hour = sh.EventCount[175];
  const int minute = sh.EventCount[174];
  if (ai.brain.LastSaveHour == hour || minute <= 7) return;

  sh.LogFields[4] = "SaveBrain, writing Brain and Settings to disk";
  PutToLog(ai);

  // The user window's place is kept in cell 933.
  if (ai.vision.UserWin != 0 && ai.platform.ui().WindowExists(ai.vision.UserWin)) {
    constexpr int kUserWindowCell = 933;
    ReadCell(ai, kUserWindowCell);
    const platform::Rect r = ai.platform.ui().WindowRect(ai.vision.UserWin);
    auto& cell = ai.brain.NNExpandedFields;
    cell.Translation1 = r.left;
    cell.Translation2 = r.top;
    sh.WinWidth = r.width;
    sh.WinHeight = r.height;
    if (cell.Translation1 >= 0 && cell.Translation2 >= 0) WriteCell(ai, kUserWindowCell);
  }

  Notifications(ai, "SaveBrain...writing Brain to disk...");
  WriteHeldCells(ai);
  ai.brain.BrainFile.Flush();
  ai.brain.BrainFile.Close();
  // Opened again at once: its indexes are taken back, not built by a scan.
  KeepStoreIndexes(ai, StampOf(ai.brain.BrainFileName));
  ai.platform.loop().PumpPending();
  if (!OpenBrainFile(ai)) ShowMsg(ai, "Save Brain ERROR, the Ai may need to be restarted", "SaveBrain");
  ai.brain.LastSaveHour = hour;

  Notifications(ai, "SaveBrain...writing Settings to disk...");
  if (sh.AiWin != 0 && ai.platform.ui().WindowExists(sh.AiWin)) {
    const platform::Rect r = ai.platform.ui().WindowRect(sh.AiWin);
    sh.ScreenLeft = std::max(r.left, 0);
    sh.ScreenTop = std::max(r.top, 0);
    sh.WinWidth = r.width < 0 ? 630 : r.width;
    sh.WinHeight = std::max(r.height, 0);
  }
  const bool stored = core::StoreSettingsTexts(ai, {{38, NumText(sh.ScreenLeft)},
                                                     {39, NumText(sh.ScreenTop)},
                                                     {44, NumText(sh.WinWidth)},
                                                     {45, NumText(sh.WinHeight)},
                                                     {46, NumText(sh.TrackNumber)}});
  if (!stored) ShowMsg(ai, "Save Settings ERROR, the Ai may need to be restarted", "SaveBrain");

  core::AlarmListUpdate(ai);

  if (ai_text::ValInt(sh.Timer10Cell) > 1) {
    const int cell = ai_text::ValInt(sh.Timer10Cell);
    sh.Timer10Cell.clear();
    sh.Timer10Count = 0;
    sh.ScroleWords = "TMR: NO: 10 at 0, SaveBrain fix activating cell: " + NumText(cell);
    Scrole(ai);
    core::NNActivateCell(ai, cell, "timer 10");
  }
}

}  // namespace brain

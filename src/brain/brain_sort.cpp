#include "brain/brain_sort.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "brain/brain_file.h"
#include "brain/cell_check_index.h"
#include "brain/record_scan.h"
#include "brain/sort_commit.h"
#include "brain/sort_names.h"
#include "brain/word_index.h"
#include "core/shell_services.h"
#include "core/status_line.h"
#include "core/text.h"

namespace brain {

namespace fs = std::filesystem;
using ai_text::NumText;

namespace {

// Copies from to a new file at to: whatever lies at to (a left-over copy, or a link put there) is
// removed first, so the copy never writes through a link into another file.
bool CopyAnew(const fs::path& from, const fs::path& to, std::error_code& ec) {
  fs::remove(to, ec);
  return fs::copy_file(from, to, fs::copy_options::none, ec);
}

// The type groups in the order they are laid down from cell 2001 on; the header node that gets
// the last new cell number of the group (0 = none); the start-up progress after the group.
struct SortGroup {
  std::array<int, 4> types;
  int typeCount;   // 0: every type not in an earlier group, except -1
  int headerNode;
  int progress;
};
constexpr std::array<SortGroup, 10> kSortGroups{{
    {{32}, 1, 9, 150},
    {{135, 136, 137, 138}, 4, 9, 200},   // node 9 ends up holding the end of groups 1 and 2 together
    {{60}, 1, 8, 160},
    {{40}, 1, 7, 170},
    {{72}, 1, 6, 180},
    {{96}, 1, 5, 190},
    {{118, 119, 120, 121}, 4, 4, 200},
    {{132}, 1, 3, 210},
    {{133}, 1, 2, 220},
    {{}, 0, 0, 230},
}};
constexpr int kOtherGroup = 9;
constexpr int kDropped = -1;
constexpr int kMarkedType = -1;   // a cell of this type is dropped by the sort

// The text fields whose cell-number tags are renumbered (kTaggedTexts, as members).
constexpr std::array<TextField BrainCell::*, 5> kTaggedFields{
    &BrainCell::WeightsMiscVar04, &BrainCell::Translation7, &BrainCell::Translation8,
    &BrainCell::Translation10, &BrainCell::Translation11};

constexpr std::string_view kStartUpCaller = "StarUp";
constexpr int kProgressBar = 1;   // control of the start-up window
constexpr int kDisableDefrag = 2;   // RQWeights element of settings record 92
constexpr int kLeaveMappedEvery = 2048;   // cells read between two letting go of the pages read (10 MB)
constexpr int kWrittenTogether = 64;      // cells of the work file written with one system call
constexpr int kWrittenBackEvery = 2048;   // cells of the work file sent to the disk together (10 MB)

int GroupOfType(int type) {
  for (int g = 0; g < kOtherGroup; ++g) {
    const SortGroup& group = kSortGroups[std::size_t(g)];
    if (std::find(group.types.begin(), group.types.begin() + group.typeCount, type) !=
        group.types.begin() + group.typeCount)
      return g;
  }
  return type == kMarkedType ? kDropped : kOtherGroup;
}

std::int32_t TypeOfRecord(const CellBytes& b) {
  const std::size_t at = offset::Translation(4);
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(b[at + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Where each cell goes: table[old] = new (0 = dropped), order[new] = old.
struct SortPlan {
  int oldLast = 0;
  int newLast = 0;
  std::vector<int> table;
  std::vector<int> order;
  std::array<int, kSortGroups.size()> groupEnd{};
  bool moves = false;   // some cell gets another number or is dropped
};

// The types come from the kind index when it is there (kept in step with every write), else from
// the records.
SortPlan PlanSort(const RecordFile& store, const CellKindIndex* kinds, int oldLast, int removeGroup) {
  SortPlan plan;
  plan.oldLast = oldLast;
  std::vector<std::int8_t> group(std::size_t(oldLast) + 1, kDropped);
  std::array<int, kSortGroups.size()> count{};
  CellBytes bytes{};
  for (int n = kFirstTFCell + 1; n <= oldLast; ++n) {
    std::int32_t type = 0;
    if (kinds) {
      type = kinds->TypeOf(n);
    } else {
      store.Read(n, bytes);
      type = TypeOfRecord(bytes);
    }
    int g = GroupOfType(type);
    if (g == removeGroup) g = kDropped;
    group[std::size_t(n)] = std::int8_t(g);
    if (g != kDropped) ++count[std::size_t(g)];
  }
  std::array<int, kSortGroups.size()> next{};
  int end = kFirstTFCell;
  for (std::size_t g = 0; g < kSortGroups.size(); ++g) {
    next[g] = end + 1;
    end += count[g];
    plan.groupEnd[g] = end;
  }
  plan.newLast = end;
  plan.table.assign(std::size_t(oldLast) + 1, 0);
  plan.order.assign(std::size_t(end) + 1, 0);
  for (int n = 1; n <= kFirstTFCell; ++n) plan.table[std::size_t(n)] = plan.order[std::size_t(n)] = n;
  for (int n = kFirstTFCell + 1; n <= oldLast; ++n) {
    const int g = group[std::size_t(n)];
    if (g == kDropped) continue;
    const int to = next[std::size_t(g)]++;
    plan.table[std::size_t(n)] = to;
    plan.order[std::size_t(to)] = n;
    if (to != n) plan.moves = true;
  }
  if (plan.newLast != oldLast) plan.moves = true;
  return plan;
}

int NewNumber(const SortPlan& plan, int old) {
  return old >= 1 && old <= plan.oldLast ? plan.table[std::size_t(old)] : 0;
}

// The notices of the renumbering, from the last cell down to cell 2. No window messages are
// pumped between them, so only the last reaches the screen: the others are shown only when traced.
void NoticeRenumbering(Ai& ai, int newLast) {
  Notifications(ai, "Organizing files and rebuilding Brain...");
  for (int n = newLast; n >= 2; --n)
    if (n == 2 || Tracing(ai)) Notifications(ai, "Looking for references to cell:" + NumText(n));
}

void Progress(Ai& ai, bool startUp, int position) {
  auto& ui = ai.platform.ui();
  if (startUp && ai.shell.StartUpWin != 0 && ui.WindowExists(ai.shell.StartUpWin))
    ui.SetValue(ai.shell.StartUpWin, kProgressBar, position);
}

void Pump(Ai& ai) { ai.platform.loop().PumpPending(); }

// The remove type asked for through cell 941 while the editor shows it; its group is dropped.
int AskRemoveGroup(Ai& ai) {
  if (ai.brain.NNECellNumber != kDefragRemoveTypeCell) return kDropped;
  ReadCell(ai, kDefragRemoveTypeCell);
  const int type = ai.brain.NNExpandedFields.Translation4;
  if (type <= 0) return kDropped;
  const std::string question = "Are you sure you want to remove all type" + NumText(type) +
                               " entries? \r\nThis opperation can't be undone!";
  if (ai.platform.ui().MessageBox(question, "Defrag...SortBrain", platform::kMbYesNo) != platform::kIdYes)
    return kDropped;
  Trace(ai, "SBSpecialFiltre:" + NumText(type));
  core::NNEClearDialog(ai);
  ai.brain.NNECellNumber = 2;
  core::NNEShowCell(ai);
  Pump(ai);
  const int group = GroupOfType(type);
  return group == kOtherGroup ? kDropped : group;
}

class SortRun {
 public:
  SortRun(Ai& ai, bool startUp) : ai_(ai), startUp_(startUp), weights_(TrainingFilesFolder(ai)) {}
  ~SortRun() { Discard(); }

  // Where each cell goes; true when some cell moves (or is dropped).
  bool Plan(int oldLast, int removeGroup);
  // When no cell moves: the cells the sort changes (stamps, links beyond the last cell, tags
  // written differently) and the header are rewritten in the store itself; the rest already
  // holds what the sort would write. The store ends as the full sort leaves it.
  bool SortInPlace();
  bool CanSortInPlace() const;
  // Builds the sorted store in the work file. False, with the message shown, on any failure.
  bool Build();
  // Puts the work file in place of the store and the training files in place. False on failure.
  bool Commit();

 private:
  bool Fail(std::string_view message) {
    ShowMsg(ai_, message, "Stop");
    Discard();
    return false;
  }
  void Discard();
  void Renumber(BrainCell& cell) const;
  // The same, done on the record where it lies: the links and the tagged texts.
  void RenumberRecord(unsigned char* record) const;
  // A cell named after its own training file takes the full name of the file of its new number;
  // the file follows it there (a training file copied first to a staging name, old.nntx, is put
  // in place, to.nnt, once the sorted store has replaced the old one).
  bool MoveTrainingFile(TextField& name, int old, int to);
  // The same for a cell that keeps its number in a sort that moves none: its file, when not in
  // weights/ already, is copied there at once.
  bool NameTrainingFileInPlace(BrainCell& cell, int n);
  // Whether a file (not a folder) of that name lay in weights/ when the sort began. weights/ is
  // listed once instead of being looked at for every cell that moves; a path elsewhere is looked
  // at itself.
  bool WasThere(std::string_view path);
  // The paths of the training files are made as text: a sort that moves every cell names two or
  // three for each, and a path object parsed for each name costs more than the rest of the move.
  std::string WeightsPath(int n, std::string_view ending) const {
    return weights_ + std::to_string(n) + std::string(ending);
  }
  // WeightsPath(n, ".nnt"), made in a buffer kept from cell to cell: valid until the next call.
  std::string_view OwnFilePath(int n) {
    char digits[16];
    own_.assign(weights_);
    own_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    own_ += ".nnt";
    return own_;
  }
  // A cell's training-file name as a path: as it stands when absolute, else inside weights/.
  std::string TrainingFilePath(std::string_view name) const;
  void TrainingFilePathInto(std::string_view name, std::string& path) const;

  Ai& ai_;
  bool startUp_;
  SortPlan plan_;
  RecordFile work_{kCellSize};
  fs::path workPath_;
  std::string weights_;   // the training files' folder, ending in '/'
  std::string own_;       // OwnFilePath's buffer
  std::string source_;    // MoveTrainingFile's buffer for the path the cell names
  bool weightsMade_ = false;   // the folder is there for the staged copies (made once per sort)
  std::vector<StagedMove> staged_;
  // The indexes of the sorted store, built from its records as they are written to the work file.
  StoreIndexes built_;
  bool committed_ = false;
  // Names looked up as views, without a string made for each.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::optional<std::unordered_map<std::string, bool, NameHash, std::equal_to<>>> weightsNames_;   // name -> a regular file
};

bool SortRun::WasThere(std::string_view path) {
  std::error_code ec;
  const bool inWeights = path.size() > weights_.size() && path.compare(0, weights_.size(), weights_) == 0 &&
                         path.find('/', weights_.size()) == std::string::npos;
  if (!inWeights) return fs::is_regular_file(fs::path(path), ec);
  if (!weightsNames_) {
    weightsNames_.emplace();
    for (fs::directory_iterator it(weights_, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind;
      (*weightsNames_)[it->path().filename().string()] = it->is_regular_file(kind);
    }
  }
  const auto found = weightsNames_->find(path.substr(weights_.size()));   // looked up as a view
  return found != weightsNames_->end() && found->second;
}

std::string SortRun::TrainingFilePath(std::string_view name) const {
  std::string path;
  TrainingFilePathInto(name, path);
  return path;
}

void SortRun::TrainingFilePathInto(std::string_view name, std::string& path) const {
  // Absolute exactly when it begins at the root (a path object parsed for each cell costs more
  // than the rest of naming its file).
  if (name.starts_with('/')) {
    path.assign(name);
    return;
  }
  path.assign(weights_).append(name);
  std::replace(path.begin() + std::ptrdiff_t(weights_.size()), path.end(), '\\', '/');   // as HomePath reads it
}

void SortRun::Discard() {
  if (committed_) return;
  work_.Close();
  std::error_code ec;
  if (!workPath_.empty()) fs::remove(workPath_, ec);
  for (const StagedMove& m : staged_) fs::remove(WeightsPath(m.old, ".nntx"), ec);
  staged_.clear();
}

void SortRun::Renumber(BrainCell& cell) const {
  for (int& link : cell.NodeToCell)
    if (link != 0) link = NewNumber(plan_, link);
  for (auto field : kTaggedFields) {
    TextField& text = cell.*field;
    if (text.empty() || FindCellTag(text.view()).empty()) continue;
    text = RenumberCellTags(text.view(), plan_.table);
  }
}

void SortRun::RenumberRecord(unsigned char* record) const {
  for (int k = 1; k <= kNodes; ++k) {
    const std::size_t at = offset::NodeCell(k);
    const std::int32_t link = RecordInt(record, at);
    if (link == 0) continue;
    SetRecordInt(record, at, NewNumber(plan_, link));
  }
  // A text field is held in the record as in the cell: its 255 bytes.
  TextField text;
  for (std::size_t at : kTaggedTexts) {
    if (record[at] == 0) continue;
    const std::string_view now = TextIn(record + at);
    if (now.find('<') == std::string_view::npos || FindCellTag(now).empty()) continue;
    std::memcpy(text.bytes().data(), record + at, kTextSize);
    text = RenumberCellTags(text.view(), plan_.table);
    std::memcpy(record + at, text.bytes().data(), kTextSize);
  }
}

bool SortRun::MoveTrainingFile(TextField& name, int old, int to) {
  if (!IsOwnTrainingFile(name.view(), old)) return true;
  // A cell that keeps its number and is named n.nnt keeps that name: its file is where the full
  // path would name it, and the next start would only give it n.nnt back.
  if (to == old && WordIndex::IsOwnTrainingFileName(name.view(), old)) return true;
  // The paths are made in buffers kept from cell to cell: a sort that moves every cell of a large
  // store names one for each, and a string made for each costs more than the rest of the move.
  TrainingFilePathInto(name.view(), source_);
  name = OwnFilePath(to);
  // Without a file of its own the cell takes whatever lies under its new number, as it is.
  if ((to == old && source_ == OwnFilePath(old)) || !WasThere(source_)) return true;
  const std::string source = source_;
  std::error_code ec;
  if (!weightsMade_) weightsMade_ = fs::create_directories(fs::path(weights_).parent_path(), ec) || !ec;
  if (!CopyAnew(source, WeightsPath(old, ".nntx"), ec))
    return Fail("Can't copy training file: " + source);
  staged_.push_back({old, to});
  return true;
}

bool SortRun::NameTrainingFileInPlace(BrainCell& cell, int n) {
  if (!IsOwnTrainingFile(cell.WeightsFile.view(), n)) return true;
  if (WordIndex::IsOwnTrainingFileName(cell.WeightsFile.view(), n)) return true;   // n.nnt stays (MoveTrainingFile)
  const std::string source = TrainingFilePath(cell.WeightsFile.view());
  const std::string_view target = OwnFilePath(n);
  cell.WeightsFile = target;
  if (source == target || !WasThere(source)) return true;
  std::error_code ec;
  if (!weightsMade_) weightsMade_ = fs::create_directories(fs::path(weights_).parent_path(), ec) || !ec;
  const std::string staging = WeightsPath(n, ".nntx");
  if (!CopyAnew(source, staging, ec)) {
    fs::remove(staging, ec);
    return Fail("Can't copy training file: " + source);
  }
  fs::rename(staging, target, ec);
  if (ec) {
    fs::remove(staging, ec);
    return Fail("Can't move training file to: " + std::string(target));
  }
  return true;
}

bool SortRun::Plan(int oldLast, int removeGroup) {
  const bool indexed = ai_.brain.TFKindIndex.ready() && ai_.brain.TFWordIndex.ready();
  plan_ = PlanSort(ai_.brain.BrainFile, indexed ? &ai_.brain.TFKindIndex : nullptr, oldLast, removeGroup);
  Progress(ai_, startUp_, 140);
  return plan_.moves;
}

bool SortRun::CanSortInPlace() const {
  // A partial last record would be made whole by the full sort: that one rewrites the file.
  std::error_code ec;
  const auto bytes = fs::file_size(ai_.brain.BrainFileName, ec);
  return !plan_.moves && ai_.brain.TFCheckIndex.ready() && !ec && bytes % kCellSize == 0;
}

bool SortRun::SortInPlace() {
  const CellCheckIndex& checks = ai_.brain.TFCheckIndex;
  BrainCell& cell = ai_.brain.NNExpandedFields;
  CellBytes before{}, after{};
  constexpr std::uint8_t kChanged = CellCheckIndex::kForeignStamp | CellCheckIndex::kNegativeLink | CellCheckIndex::kCellTag;
  std::array<unsigned char, kTextSize> name{};
  // The cells rewritten are mostly the newest, one after another: they go to the store in runs.
  CellRunWriter cells(ai_);
  const WordIndex& words = ai_.brain.TFWordIndex;
  for (int n = kHeaderCell + 1; n <= plan_.newLast; ++n) {
    const std::uint8_t flags = checks.Flags(n);
    bool visit = (flags & kChanged) != 0 || checks.HighestLink(n) > plan_.oldLast;
    // A cell from 2001 on named after its own training file elsewhere gets the full name of its
    // file in weights/. One named n.nnt (after a sort that is nearly every cell) keeps that name
    // and is not written (NameTrainingFileInPlace).
    if (!visit && n > kFirstTFCell && (flags & CellCheckIndex::kOwnTrainingFile) != 0) {
      if (words.ready() && words.HasOwnTrainingFileName(n)) continue;
      ai_.brain.BrainFile.ReadPart(n, offset::WeightsFile, name);
      const std::string_view now = TextIn(name.data());
      visit = now != OwnFilePath(n) && !WordIndex::IsOwnTrainingFileName(now, n);
    }
    if (!visit) continue;
    ai_.brain.BrainFile.Read(n, before);
    DecodeCell(before, cell);
    cell.OwnNumberStamp = n;
    Renumber(cell);
    if (n > kFirstTFCell && !NameTrainingFileInPlace(cell, n)) {
      cells.Flush();   // the cells before it stay rewritten, as the indexes have them
      return false;
    }
    EncodeCell(cell, after);
    if (after == before) continue;
    if (!cells.Put(n, cell, before, after)) return Fail("Can't write temp database file");
  }
  if (!cells.Flush()) return Fail("Can't write temp database file");
  for (const SortGroup& group : kSortGroups) Progress(ai_, startUp_, group.progress);
  NoticeRenumbering(ai_, plan_.newLast);
  Progress(ai_, startUp_, 240);
  // The header last, once every cell above is in the file: a start cut short before it sorts
  // again, and finds the cells done or as they were. The store is not synced here: a program
  // stopped after the header leaves nothing unwritten, and the cells rewritten in place are what
  // a sort would write again (the store is synced, as after any other writes, when it is saved).
  ReadCell(ai_, kHeaderCell);
  cell.OwnNumberStamp = kHeaderCell;
  for (std::size_t g = 0; g < kSortGroups.size(); ++g)
    if (kSortGroups[g].headerNode != 0) cell.NodeToCell[std::size_t(kSortGroups[g].headerNode - 1)] = plan_.groupEnd[g];
  cell.NodeToCell[0] = cell.NodeToNode[0] = plan_.newLast;
  if (!WriteCell(ai_, kHeaderCell)) return Fail("Can't write temp database file");
  committed_ = true;
  Progress(ai_, startUp_, 270);
  return true;
}

bool SortRun::Build() {
  RecordFile& store = ai_.brain.BrainFile;

  workPath_ = HomePath(ai_, "data/SBBrainDatabase.dat");
  std::error_code ec;
  fs::remove(workPath_, ec);
  if (!work_.Open(workPath_)) {
    workPath_.clear();   // not ours to delete
    return Fail("Can't open temp database file");
  }

  // The work file is written from start to end: cells go to it in runs. Each record is read
  // straight into its place in the run and changed there.
  std::vector<unsigned char> buffer(std::size_t(kWrittenTogether) * kCellSize);
  std::size_t used = 0;   // bytes of the run in the buffer
  std::int64_t runFirst = 1;
  // The records written go to the disk as the work file grows, so that the flush before it takes
  // the store's place waits only for the last of them.
  std::int64_t writtenBackTo = 0;
  const auto putRest = [&] {
    const std::int64_t last = runFirst + std::int64_t(used / kCellSize) - 1;
    const bool written = used == 0 || work_.WriteRecords(runFirst, std::span<const unsigned char>(buffer.data(), used));
    if (written && used != 0 && last - writtenBackTo >= kWrittenBackEvery) {
      work_.StartWriteBack(writtenBackTo + 1, last);
      writtenBackTo = last;
    }
    used = 0;
    return written;
  };
  // The place of record n at the end of the run (the run written first when n does not follow it);
  // null when that write failed.
  const auto place = [&](std::int64_t n) -> unsigned char* {
    if (used != 0 && n != runFirst + std::int64_t(used / kCellSize) && !putRest()) return nullptr;
    if (used == 0) runFirst = n;
    used += kCellSize;
    return buffer.data() + used - kCellSize;
  };
  // Record n is complete in its place.
  const auto placed = [&] { return used < buffer.size() || putRest(); };

  // The store's indexes are built anew from the records of the work file as they go to it: the
  // sorted store then needs no scan when it is opened. Those of the old store go first, so that
  // the two are not held at once; a sort that fails builds them again from the old store.
  const std::int64_t records = std::max<std::int64_t>(store.RecordCount(), plan_.oldLast);
  ai_.brain.TFWordIndex.Clear();
  ai_.brain.TFKindIndex.Clear();
  ai_.brain.TFCheckIndex.Clear();
  built_.checks.SetTrainingFolder(weights_);
  built_.BeginBuild(records);

  CellBytes bytes{};
  BrainCell cell;
  TextField name;
  std::size_t nextGroup = 0;
  for (int to = 1; to <= plan_.newLast; ++to) {
    const int old = plan_.order[std::size_t(to)];
    unsigned char* record = place(to);
    if (!record) return Fail("Can't write temp database file");
    if (to == kHeaderCell) {
      store.Read(old, bytes);
      DecodeCell(bytes, cell);
      cell.OwnNumberStamp = old;
      for (std::size_t g = 0; g < kSortGroups.size(); ++g)
        if (kSortGroups[g].headerNode != 0) cell.NodeToCell[std::size_t(kSortGroups[g].headerNode - 1)] = plan_.groupEnd[g];
      cell.NodeToCell[0] = cell.NodeToNode[0] = plan_.newLast;
      EncodeCell(cell, bytes);
      std::memcpy(record, bytes.data(), kCellSize);
    } else {
      // Only the stamp, the links, the tagged texts and the training-file name change: the rest of
      // the record goes to the work file as it lies in the store.
      store.Read(old, std::span<unsigned char>(record, kCellSize));
      SetRecordInt(record, offset::OwnNumberStamp, old);
      RenumberRecord(record);
      if (old > kFirstTFCell) {
        std::memcpy(name.bytes().data(), record + offset::WeightsFile, kTextSize);
        if (!MoveTrainingFile(name, old, to)) return false;
        std::memcpy(record + offset::WeightsFile, name.bytes().data(), kTextSize);
      }
    }
    built_.AddRecord(to, record);
    if (!placed()) return Fail("Can't write temp database file");
    if (to % kLeaveMappedEvery == 0) store.LeaveMapped(1, store.MappedRecords());
    for (; nextGroup < kSortGroups.size() && to >= plan_.groupEnd[nextGroup] && to > kFirstTFCell; ++nextGroup)
      Progress(ai_, startUp_, kSortGroups[nextGroup].progress);
  }
  for (; nextGroup < kSortGroups.size(); ++nextGroup) Progress(ai_, startUp_, kSortGroups[nextGroup].progress);

  // Records above the new last cell keep what they held: the file is never shortened.
  for (std::int64_t r = plan_.newLast + 1; r <= records; ++r) {
    unsigned char* record = place(r);
    if (!record) return Fail("Can't write temp database file");
    store.Read(r, std::span<unsigned char>(record, kCellSize));
    built_.AddRecord(int(r), record);
    if (!placed()) return Fail("Can't write temp database file");
  }
  if (!putRest()) return Fail("Can't write temp database file");
  built_.EndBuild();
  store.LeaveMapped(1, store.MappedRecords());
  NoticeRenumbering(ai_, plan_.newLast);
  Progress(ai_, startUp_, 240);
  if (!work_.Flush()) return Fail("Can't write temp database file");
  work_.Close();
  Progress(ai_, startUp_, 270);
  return true;
}

// The moves of the training files are listed durably before the sorted store takes the old one's
// place; opening the store again ends the commit (OpenBrainFile): the files are put in place, or,
// when the store could not be replaced, the staged copies are removed. A start after the program
// was stopped halfway does the same.
bool SortRun::Commit() {
  CloseBrainFile(ai_);
  const bool listed = WriteSortCommitList(ai_.home, workPath_, staged_);
  const std::error_code ec = listed ? ReplaceStoreWithWorkFile(ai_.home, workPath_) : std::error_code();
  const bool reopened = listed && !ec ? OpenBrainFile(ai_, std::move(built_)) : OpenBrainFile(ai_);
  if (!listed) return Fail("Can't write the list of the training files to move");
  if (ec) return Fail("Can't replace the Brain database with the sorted one: " + ec.message());
  committed_ = true;
  if (!reopened) ShowMsg(ai_, "Save Brain ERROR, the Ai may need to be restarted", "SortBrain");
  return true;
}

}  // namespace

bool IsOwnTrainingFile(std::string_view name, int cell) {
  return WordIndex::IsOwnTrainingFileName(WordIndex::TrainingFileBaseName(name), cell);
}

std::string FindCellTag(std::string_view text) {
  std::string found;
  for (std::string_view tag : kCellNumberTags)
    if (text.find(tag) != std::string_view::npos) found = tag;
  return found;
}

std::string RenumberCellTags(std::string_view text, const std::vector<int>& table) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto tag = std::find_if(kCellNumberTags.begin(), kCellNumberTags.end(),
                                  [&](std::string_view t) { return text.substr(i, t.size()) == t; });
    if (tag == kCellNumberTags.end()) {
      out += text[i++];
      continue;
    }
    out += *tag;
    i += tag->size();
    const std::size_t close = std::min(text.find('>', i), text.size());
    const std::string_view number = text.substr(i, close - i);
    const std::string trimmed = ai_text::Trim(number);
    int to = 0;
    if (!trimmed.empty() && trimmed.size() <= 9 &&
        std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const long old = std::stol(trimmed);
      if (old >= 1 && old < long(table.size())) to = table[std::size_t(old)];
    }
    out += to != 0 ? std::to_string(to) : std::string(number);
    i = close;
  }
  return out;
}

std::string TrainingFilesFolder(const Ai& ai) { return HomePath(ai, "weights/").string(); }

void SortBrain(Ai& ai, std::string_view callerName) {
  const bool startUp = callerName == kStartUpCaller;
  if (ai.shell.RQWeights[kDisableDefrag] == 1) {
    Notifications(ai, "Defrag disable in settings process aborting...");
    ai.shell.ScroleWords = "SB:  MSG:   Defrag is disable in settings";
    Scrole(ai);
    return;
  }
  Notifications(ai, "Defragmenting Brain database...");
  Pump(ai);
  if (!ai.brain.BrainFile.IsOpen()) return;
  WriteHeldCells(ai);   // the store is copied by its path below
  if (ai.brain.BrainFile.ReadOnly()) {   // the sort writes a new store in its place
    ai.shell.ScroleWords = "SB:  MSG:   the store is opened for reading only, it is not sorted";
    Scrole(ai);
    return;
  }
  const int removeGroup = AskRemoveGroup(ai);

  ReadCell(ai, kHeaderCell);
  const BrainCell& header = ai.brain.NNExpandedFields;
  const int oldLast = std::max(header.NodeToCell[0], kFirstTFCell);
  if (header.NodeToNode[0] == 0) {
    std::error_code ec;
    CopyAnew(HomePath(ai, "data/BrainDatabase.dat"), HomePath(ai, "data/BrainDatabase_COPY.dat"), ec);
  }
  if (startUp && header.NodeToCell[0] == header.NodeToNode[0]) return;

  if (oldLast > ai.brain.BrainFile.RecordCount() + kFirstTFCell) {
    ShowMsg(ai, "Can't sort: the last cell number" + NumText(oldLast) + " lies beyond the end of the Brain database",
            "Stop");
  } else {
    GiveAllPendingNames(ai);   // the sort reads every record as it lies
    SortRun run(ai, startUp);
    bool built = false;
    {
      // Each cell is read once and most are written once: through system calls, not the mapping.
      RecordFile::Pass pass(ai.brain.BrainFile);
      const bool moves = run.Plan(oldLast, removeGroup);
      if (!moves && run.CanSortInPlace())
        run.SortInPlace();
      else
        built = run.Build();
    }
    if (built)
      run.Commit();
    else if (!ai.brain.TFWordIndex.ready())   // a failed build leaves the store as it was
      RebuildWordIndex(ai);
  }

  Pump(ai);
  std::error_code ec;
  fs::remove(HomePath(ai, "data/SBSwopFile.dat"), ec);   // left by an older sort
  Notifications(ai, "Finished");
  Progress(ai, startUp, 280);
  FindNNELastEntry(ai);
}

}  // namespace brain

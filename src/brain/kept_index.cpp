#include "brain/kept_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "brain/index_stream.h"
#include "brain/record_file.h"
#include "core/ai.h"
#include "core/input_file.h"
#include "core/output_file.h"

namespace brain {

namespace {

// "AiIndex" and a format number; read in another byte order it no longer matches. Format 3 was
// taken in the boot that wrote it only; format 4 is kept for a store synced to the disk.
constexpr std::uint64_t kMagic = 0x0458'6564'6e49'6941ull;
constexpr std::size_t kLongestBootId = 64;
constexpr std::size_t kLongestFolder = 4096;   // the longest path a folder may have

std::int64_t RecordsOf(std::int64_t bytes) { return (bytes + std::int64_t(kCellSize) - 1) / std::int64_t(kCellSize); }

void PutStamp(IndexWriter& out, const FileStamp& s) {
  out.Put(s.device);
  out.Put(s.inode);
  out.Put(s.size);
  out.Put(s.modified);
  out.Put(s.changed);
}

bool GetStamp(IndexReader& in, FileStamp& s) {
  return in.Get(s.device) && in.Get(s.inode) && in.Get(s.size) && in.Get(s.modified) && in.Get(s.changed);
}

// The largest kept file a store of `records` cells can have, from what the format below holds at
// its longest. Per word (at most one per cell, one for the empty word, and the few no cell holds
// any more that a kept file may carry): its length byte, its text and its share of the table (a
// power of two at most half full: under four slots a word). Per cell: its word's id, its type,
// its place in its type's list, a type of its own, a detail text, its check flags, highest link
// and changed-code entry, and a bit. Then the header, the folder and the counts. Far less than the
// cell's own 5108 bytes: a file larger than this was not written for that store and is not read.
constexpr std::uintmax_t kMostBytesPerWord = 1 + kTextSize + 4 * 8;
constexpr std::uintmax_t kMostBytesPerCell = 4 + 4 + 4 + (4 + 8 + 8) + (4 + 4 + kTextSize) + 2 + 4 + 4 + 1;
constexpr std::uintmax_t kMostUnusedWords = 1024;
constexpr std::uintmax_t kMostFixedBytes = std::uintmax_t(1) << 20;
std::uintmax_t LargestKeptFile(std::int64_t records) {
  const std::uintmax_t cells = std::uintmax_t(std::max<std::int64_t>(records, 0)) + 1;
  const std::uintmax_t words = cells + cells / 8 + kMostUnusedWords;
  return words * kMostBytesPerWord + cells * kMostBytesPerCell + kMostFixedBytes;
}

// The file, mapped for reading (nothing when it cannot be, or is larger than most bytes): its bytes
// are read once, in place. Only a regular file opens, and the open never waits (a FIFO).
class MappedFile {
 public:
  MappedFile(const std::filesystem::path& path, std::uintmax_t most) {
    std::uintmax_t size = 0;
    const int fd = ai_text::OpenInput(path, &size);
    if (fd < 0) return;
    stamp_ = StampOf(fd);
    if (size > 0 && size <= most) {
      void* at = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (at != MAP_FAILED) {
        data_ = static_cast<const char*>(at);
        size_ = std::size_t(size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  const std::optional<FileStamp>& stamp() const { return stamp_; }

 private:
  std::optional<FileStamp> stamp_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

std::function<void(int)>& StepHook() {
  static std::function<void(int)> hook;
  return hook;
}

void Step(KeptIndexStep step) {
  if (StepHook()) StepHook()(int(step));
}

// Waits until every byte written to the store is on the disk.
bool SyncStore(const std::filesystem::path& store) {
  const int fd = ai_text::OpenInput(store);
  if (fd < 0) return false;
  const bool synced = ::fdatasync(fd) == 0;
  ::close(fd);
  return synced;
}

void ClearIndexes(Ai& ai) {
  ai.brain.TFWordIndex.Clear();
  ai.brain.TFKindIndex.Clear();
  ai.brain.TFCheckIndex.Clear();
}

}  // namespace

std::string BootId() {
  // A file of the kernel's: its size reads as 0, so it is read as far as it goes.
  const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char text[kLongestBootId + 1];
  ssize_t n;
  do n = ::read(fd, text, sizeof text);
  while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return {};
  std::string_view id(text, std::size_t(n));
  id = id.substr(0, id.find('\n'));
  return id.size() <= kLongestBootId ? std::string(id) : std::string();
}

std::filesystem::path KeptIndexPath(const Ai& ai) { return HomePath(ai, "data/BrainDatabase.index"); }

void SetKeptIndexStepHook(std::function<void(int)> hook) { StepHook() = std::move(hook); }

namespace {

// Writes the indexes of ai's store of `records` cells, stamped `stamp` (a file kept while running
// carries none), to `fresh`, made new. False (nothing left there) when it could not be written
// whole, or would be a file the next opening does not read.
bool WriteIndexFile(Ai& ai, const std::filesystem::path& fresh, const FileStamp& stamp, std::int64_t records) {
  const auto& b = ai.brain;
  // Made new: a link or anything else planted at the work name is removed, never written through.
  const int fd = ai_text::CreateNewFile(fresh, 0600);
  if (fd < 0) return false;
  IndexWriter out(fd);
  out.Put(kMagic);
  PutStamp(out, stamp);
  out.Put(records);
  bool written = b.TFWordIndex.Save(out);
  if (written) {
    b.TFKindIndex.Save(out);
    b.TFCheckIndex.Save(out);
    const std::uint64_t sum = out.Sum();
    out.Append(reinterpret_cast<const char*>(&sum), sizeof sum);
    // A file the next opening would not read (a run that gave many cells new types leaves them on
    // their old types' lists too) is not kept.
    written = out.Flush() && out.Written() <= LargestKeptFile(records);
  }
  if (::close(fd) != 0 || !written) {
    ::unlink(fresh.c_str());
    return false;
  }
  return true;
}

bool IndexesOfRecords(const Ai& ai, std::int64_t records) {
  const auto& b = ai.brain;
  return b.TFWordIndex.ready() && b.TFKindIndex.ready() && b.TFCheckIndex.ready() && records >= kKeptIndexRecords &&
         b.TFWordIndex.CellCount() == records && b.TFCheckIndex.CellCount() == records;
}

// ---- The log ----
//
// A header naming the boot, the kept file (device, inode, size, modification time: a rename leaves
// them) and the store (device, inode), with its check sum; the store's stamp at the program's last
// rest with its own check sum, written over in place; from kBodyAt on, the numbers of the cells
// changed since the file was written (4 bytes each, in the order they first changed).
constexpr std::uint64_t kLogMagic = 0x0147'6f4c'7849'6941ull;   // "AiIxLog" and a format number
struct LogHead {
  std::uint64_t magic = kLogMagic;
  char boot[kLongestBootId] = {};
  std::uint64_t indexDevice = 0, indexInode = 0;
  std::int64_t indexSize = 0, indexModified = 0;
  std::uint64_t storeDevice = 0, storeInode = 0;
  std::uint64_t sum = 0;
};
struct LogSlot {
  FileStamp store;
  std::uint64_t sum = 0;
};
static_assert(sizeof(LogHead) == 128 && sizeof(LogSlot) == 48);
constexpr off_t kSlotAt = sizeof(LogHead);
constexpr off_t kBodyAt = 192;

template <typename T>
std::uint64_t SumBefore(const T& t) {
  StreamSum sum;
  sum.Add(reinterpret_cast<const char*>(&t), sizeof t - sizeof(std::uint64_t));
  return sum.Value();
}

bool NamesFile(const LogHead& head, const FileStamp& index) {
  return head.indexDevice == index.device && head.indexInode == index.inode && head.indexSize == index.size &&
         head.indexModified == index.modified;
}

bool WriteAll(int fd, const void* data, std::size_t size, off_t at = -1) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = at < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    size -= std::size_t(put);
    if (at >= 0) at += put;
  }
  return true;
}

// A log as found at an opening.
struct FoundLog {
  bool present = false;   // something lies at the log's name
  bool whole = false;     // it reads as a log: header and slot whole, every cell number in range
  LogHead head;
  LogSlot slot;
  std::vector<std::int32_t> cells;
};

FoundLog ReadLog(const std::filesystem::path& path, std::int64_t records) {
  FoundLog log;
  std::error_code ec;
  log.present = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  if (!log.present) return log;
  // At most every cell of the store once.
  const std::uintmax_t most = std::uintmax_t(kBodyAt) + 4 * std::uintmax_t(std::max<std::int64_t>(records, 0));
  const std::optional<std::string> read = ai_text::ReadWholeFile(path, most);
  if (!read || read->size() < std::size_t(kBodyAt) || (read->size() - std::size_t(kBodyAt)) % 4 != 0) return log;
  const std::string& bytes = *read;
  std::memcpy(&log.head, bytes.data(), sizeof log.head);
  std::memcpy(&log.slot, bytes.data() + kSlotAt, sizeof log.slot);
  if (log.head.magic != kLogMagic || log.head.sum != SumBefore(log.head) || log.slot.sum != SumBefore(log.slot))
    return log;
  log.cells.resize((bytes.size() - std::size_t(kBodyAt)) / 4);
  if (!log.cells.empty()) std::memcpy(log.cells.data(), bytes.data() + kBodyAt, log.cells.size() * 4);
  for (const std::int32_t n : log.cells)
    if (n < 1 || n > records) return log;
  log.whole = true;
  return log;
}

std::string BootOf(const LogHead& head) { return std::string(head.boot, ::strnlen(head.boot, sizeof head.boot)); }

}  // namespace

// Reaches into the log for the functions below.
struct KeptIndexLogAccess {
  static void Start(KeptIndexLog& log, int fd, const Ai& ai, std::int64_t records) {
    log.Stop();
    log.fd_ = fd;
    log.index_ = KeptIndexPath(ai);
    log.log_ = KeptIndexLogPath(ai);
    log.noted_.assign(std::size_t(records) / 64 + 1, 0);
  }
  static void Note(KeptIndexLog& log, std::int32_t n) {
    const std::size_t word = std::size_t(n) >> 6;
    if (word >= log.noted_.size()) log.noted_.resize(word + 1, 0);
    log.noted_[word] |= std::uint64_t(1) << (n & 63);
  }
  static bool& Unstamped(KeptIndexLog& log) { return log.unstamped_; }
  static bool& RunFileWanted(KeptIndexLog& log) { return log.runFileWanted_; }
  static bool InputTaken(const KeptIndexLog& log) { return log.inputTaken_; }
  static int Fd(const KeptIndexLog& log) { return log.fd_; }
};

namespace {

// Makes a new log for the kept file stamped `index` (the file at its name, or at the work name it
// is about to be renamed from), with the store's stamp as it is now, and starts logging. `durable`:
// the log is on the disk before the store is written, for a file taken after a restart of the
// system. False when no log could be made (no log is left then).
bool MakeLog(Ai& ai, const FileStamp& index, bool durable) {
  const std::filesystem::path path = KeptIndexLogPath(ai);
  const std::filesystem::path fresh = path.string() + ".new";
  const std::optional<FileStamp> store = StampOf(ai.brain.BrainFileName);
  if (!store) return false;
  LogHead head;
  const std::string boot = BootId();
  if (boot.empty()) return false;   // a log that cannot tell its boot is never taken
  std::memcpy(head.boot, boot.data(), boot.size());
  head.indexDevice = index.device;
  head.indexInode = index.inode;
  head.indexSize = index.size;
  head.indexModified = index.modified;
  head.storeDevice = store->device;
  head.storeInode = store->inode;
  head.sum = SumBefore(head);
  LogSlot slot;
  slot.store = *store;
  slot.sum = SumBefore(slot);
  char bytes[kBodyAt] = {};
  std::memcpy(bytes, &head, sizeof head);
  std::memcpy(bytes + kSlotAt, &slot, sizeof slot);
  const int fd = ai_text::CreateNewFile(fresh, 0600);
  if (fd < 0) return false;
  if (!WriteAll(fd, bytes, sizeof bytes) || (durable && ::fsync(fd) != 0) || ::rename(fresh.c_str(), path.c_str()) != 0 ||
      (durable && !ai_text::SyncFolderOf(path))) {
    ::close(fd);
    ::unlink(fresh.c_str());
    ::unlink(path.c_str());
    return false;
  }
  KeptIndexLogAccess::Start(ai.brain.IndexLog, fd, ai, RecordsOf(store->size));
  Step(KeptIndexStep::kLogMade);
  return true;
}

// Removes the file and the log; the file's removal is on the disk before the log's, so that the
// file never outlasts the log that says it may be out of date.
void RemoveKept(Ai& ai, bool durable) {
  ai.brain.IndexLog.Stop();
  const std::filesystem::path path = KeptIndexPath(ai);
  if (::unlink(path.c_str()) == 0) {
    Step(KeptIndexStep::kRemoved);
    // Gone from the disk before this run writes the store: after a system crash in this run the
    // store may hold some of its writes and lack others, and a file brought back by the crash
    // beside it must not be there to take.
    if (durable && ai_text::SyncFolderOf(path)) Step(KeptIndexStep::kRemovalSynced);
  }
  ::unlink(KeptIndexLogPath(ai).c_str());
}

// Takes the indexes from the file's bytes: for the store stamped `found` (`stamped`), else for a
// store that has at least the file's cells. The file's count of cells in `records`.
bool TakeFile(Ai& ai, const MappedFile& bytes, const FileStamp& found, bool stamped, std::int64_t& records) {
  if (bytes.size() < sizeof(std::uint64_t)) return false;
  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + body, sizeof sum);
  StreamSum check;
  check.Add(bytes.data(), body);
  if (sum != check.Value()) return false;

  IndexReader in(bytes.data(), body);
  std::uint64_t magic = 0;
  FileStamp stamp;
  const std::int64_t storeRecords = RecordsOf(found.size);
  if (!in.Get(magic) || magic != kMagic || !GetStamp(in, stamp) || (stamped && !(stamp == found)) ||
      !in.Get(records) || (stamped ? records != storeRecords : records > storeRecords) || records < 1 ||
      records >= std::numeric_limits<std::int32_t>::max())
    return false;
  auto& b = ai.brain;
  if (b.TFWordIndex.Load(in, records) && b.TFKindIndex.Load(in, records) && b.TFCheckIndex.Load(in, records) &&
      in.AtEnd())
    return true;
  ClearIndexes(ai);
  return false;
}

// Reads again into the indexes the cells the log names and those past the file's `records`.
bool Replay(Ai& ai, const std::vector<std::int32_t>& cells, std::int64_t records) {
  RecordFile& store = ai.brain.BrainFile;
  const std::int64_t last = store.RecordCount();
  std::vector<std::uint64_t> take(std::size_t(last) / 64 + 1, 0);
  for (const std::int32_t n : cells) {
    if (n > last) return false;   // the store lost a cell it had
    take[std::size_t(n) >> 6] |= std::uint64_t(1) << (n & 63);
  }
  static thread_local BrainCell cell;
  CellBytes bytes;
  const auto again = [&](std::int64_t n) {
    if (!store.Read(n, bytes)) return false;
    DecodeCell(bytes.data(), cell);
    ai.brain.TFWordIndex.Update(int(n), cell);
    ai.brain.TFKindIndex.Update(int(n), cell);
    ai.brain.TFCheckIndex.Update(int(n), bytes.data(), 0, kCellSize);
    return true;
  };
  // In ascending order: the logged cells the file holds, then every cell past it.
  for (std::size_t word = 0; word < take.size(); ++word)
    for (std::uint64_t bits = take[word]; bits != 0; bits &= bits - 1) {
      const std::int64_t n = std::int64_t(word * 64) + std::countr_zero(bits);
      if (n <= records && !again(n)) return false;
    }
  for (std::int64_t n = records + 1; n <= last; ++n)
    if (!again(n)) return false;
  return ai.brain.TFWordIndex.CellCount() == last && ai.brain.TFCheckIndex.CellCount() == last;
}

void PutStoreStamp(Ai& ai) {
  KeptIndexLog& log = ai.brain.IndexLog;
  const std::optional<FileStamp> store = StampOf(ai.brain.BrainFileName);
  LogSlot slot;
  if (store) slot.store = *store;   // none: a slot no store carries
  slot.sum = SumBefore(slot);
  if (!WriteAll(KeptIndexLogAccess::Fd(log), &slot, sizeof slot, kSlotAt)) {
    RemoveKept(ai, false);
    return;
  }
  KeptIndexLogAccess::Unstamped(log) = false;
  Step(KeptIndexStep::kStamped);
}

// Keeps the file while running, for a run that had to scan: written with no stamp of the store,
// then its log (naming it at its work name), then the file put in place.
void KeepWhileRunning(Ai& ai) {
  KeptIndexLogAccess::RunFileWanted(ai.brain.IndexLog) = false;
  RecordFile& store = ai.brain.BrainFile;
  store.WriteHeld();
  const std::int64_t records = store.RecordCount();
  if (store.ReadOnly() || !IndexesOfRecords(ai, records)) return;
  const std::filesystem::path path = KeptIndexPath(ai);
  const std::filesystem::path fresh = path.string() + ".new";
  if (!WriteIndexFile(ai, fresh, FileStamp{}, records)) return;
  const std::optional<FileStamp> written = StampOf(fresh);
  if (!written || !MakeLog(ai, *written, false)) {
    ::unlink(fresh.c_str());
    return;
  }
  Step(KeptIndexStep::kRunWritten);
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    ::unlink(fresh.c_str());
    RemoveKept(ai, false);
    return;
  }
  Step(KeptIndexStep::kRunInPlace);
}

}  // namespace

std::filesystem::path KeptIndexLogPath(const Ai& ai) { return HomePath(ai, "data/BrainDatabase.index.log"); }

void KeptIndexLog::BeforeChange(std::int64_t first, std::int64_t last) {
  unstamped_ = true;
  if (fd_ < 0) return;
  pending_.clear();
  for (std::int64_t n = std::max<std::int64_t>(first, 1); n <= last && n < std::numeric_limits<std::int32_t>::max(); ++n) {
    const std::size_t word = std::size_t(n) >> 6;
    if (word >= noted_.size()) noted_.resize(std::max(word + 1, noted_.size() * 2), 0);
    const std::uint64_t bit = std::uint64_t(1) << (n & 63);
    if (noted_[word] & bit) continue;
    noted_[word] |= bit;
    pending_.push_back(std::int32_t(n));
  }
  if (pending_.empty()) return;
  if (!WriteAll(fd_, pending_.data(), pending_.size() * sizeof(std::int32_t))) {
    // The file can no longer be told up to date: it goes, and then its log.
    Stop();
    ::unlink(index_.c_str());
    ::unlink(log_.c_str());
    return;
  }
  Step(KeptIndexStep::kCellNoted);
}

void KeptIndexLog::Stop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  noted_ = {};
  unstamped_ = false;
}

void KeptIndexAtRest(Ai& ai) {
  RecordFile& store = ai.brain.BrainFile;
  KeptIndexLog& log = ai.brain.IndexLog;
  if (!store.IsOpen() || store.Holding() || !log.Unstamped()) return;
  if (log.Logging())
    PutStoreStamp(ai);
  else if (KeptIndexLogAccess::RunFileWanted(log) && KeptIndexLogAccess::InputTaken(log))
    KeepWhileRunning(ai);
}

bool KeepStoreIndexes(Ai& ai, const std::optional<FileStamp>& closed) {
  ai.brain.IndexLog.Stop();
  const std::int64_t records = closed ? RecordsOf(closed->size) : 0;
  // The file is taken whatever happens before the next opening, a restart of the system included,
  // so it describes the store as the disk holds it: bytes a system crash could still take from the
  // store would leave the file describing cells the store no longer holds.
  if (!closed || !IndexesOfRecords(ai, records) || !SyncStore(ai.brain.BrainFileName)) {
    RemoveKept(ai, true);
    return false;
  }
  Step(KeptIndexStep::kStoreSynced);

  // A process stopped while it writes leaves only the new name, which no opening reads.
  const std::filesystem::path path = KeptIndexPath(ai);
  const std::filesystem::path fresh = path.string() + ".new";
  if (!WriteIndexFile(ai, fresh, *closed, records)) {
    RemoveKept(ai, true);
    return false;
  }
  Step(KeptIndexStep::kWritten);
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    ::unlink(fresh.c_str());
    RemoveKept(ai, true);
    return false;
  }
  Step(KeptIndexStep::kInPlace);
  // The new file is in place on the disk before the log of the old one goes: a restart of the
  // system can never bring back the old file without its log.
  if (ai_text::SyncFolderOf(path)) {
    ::unlink(KeptIndexLogPath(ai).c_str());
    Step(KeptIndexStep::kLogRemoved);
  }
  return true;
}

void ForgetKeptStoreIndexes(Ai& ai) {
  RemoveKept(ai, true);
  KeptIndexLogAccess::RunFileWanted(ai.brain.IndexLog) = ai.brain.BrainFile.RecordCount() >= kKeptIndexRecords;
}

bool LoadKeptStoreIndexes(Ai& ai, const std::optional<FileStamp>& found) {
  KeptIndexLog& log = ai.brain.IndexLog;
  log.Stop();
  KeptIndexLogAccess::RunFileWanted(log) = false;
  const std::filesystem::path path = KeptIndexPath(ai);
  const std::int64_t storeRecords = found ? RecordsOf(found->size) : 0;
  // Its size is checked against what the store's cells allow before a byte of it is read.
  const MappedFile bytes(path, found ? LargestKeptFile(storeRecords) : 0);
  Step(KeptIndexStep::kRead);
  const FoundLog runLog = ReadLog(KeptIndexLogPath(ai), storeRecords);

  // A log of this boot naming the file: a run that did not close the store, the file taken with
  // the cells it changed when the store is as that run left it at rest. A log of this boot naming
  // another file is left by a close or a keeping stopped halfway: the file is taken for the store
  // stamped as at its close. Any other log (another boot, damaged) tells of a run whose writes a
  // crash of the system may have lost: the store is scanned.
  enum class Way { kScan, kByStamp, kByLog } way = Way::kScan;
  if (found) {
    if (!runLog.present)
      way = Way::kByStamp;
    else if (runLog.whole && !BootId().empty() && BootOf(runLog.head) == BootId()) {
      if (!bytes.stamp() || !NamesFile(runLog.head, *bytes.stamp()))
        way = Way::kByStamp;
      else if (runLog.head.storeDevice == found->device && runLog.head.storeInode == found->inode &&
               runLog.slot.store == *found)
        way = Way::kByLog;
    }
  }
  std::int64_t records = 0;
  bool taken = way != Way::kScan && TakeFile(ai, bytes, *found, way == Way::kByStamp, records);
  if (taken && way == Way::kByLog) {
    taken = Replay(ai, runLog.cells, records);
    if (!taken) ClearIndexes(ai);
    else Step(KeptIndexStep::kReplayed);
  }
  if (!taken) {
    RemoveKept(ai, true);
    KeptIndexLogAccess::RunFileWanted(log) = storeRecords >= kKeptIndexRecords;
    return false;
  }
  // Logging from now on: the log found goes on (the cells it names are noted), else a new one,
  // on the disk before the store is written.
  bool logging = false;
  if (way == Way::kByLog) {
    // Not O_APPEND: the stamp is written in place with pwrite, which O_APPEND would append.
    int fd = ::open(KeptIndexLogPath(ai).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::lseek(fd, 0, SEEK_END) != off_t(kBodyAt + 4 * off_t(runLog.cells.size()))) {
      ::close(fd);
      fd = -1;
    }
    if (fd >= 0) {
      KeptIndexLogAccess::Start(log, fd, ai, storeRecords);
      for (const std::int32_t n : runLog.cells) KeptIndexLogAccess::Note(log, n);
      // Opening the store may have given it new change times.
      PutStoreStamp(ai);
      logging = log.Logging();
    }
  } else {
    logging = MakeLog(ai, *bytes.stamp(), true);
  }
  // The indexes are right for this run; only the file cannot be kept up to date.
  if (!logging) RemoveKept(ai, true);
  return true;
}

// ---- The three indexes as the file holds them ----

bool WordIndex::Save(IndexWriter& out) const {
  // Words no cell holds any more stay in the table while the program runs; a file that would carry
  // many of them is not kept, so that the scan of the next start drops them.
  std::size_t unused = 0;
  for (std::size_t id = 1; id < words_.size(); ++id) unused += NoCells(words_[id]) ? 1 : 0;
  if (unused > std::size_t(count_) / 8 + kMostUnusedWords) return false;
  for (std::int32_t cell : header_.NodeToCell) out.Put(cell);
  out.Put(header_.Node1ToNode);
  // The words by id: their lengths, then their texts one after another (as they are kept).
  std::vector<std::uint8_t> lengths(words_.size());
  for (std::size_t id = 0; id < words_.size(); ++id) lengths[id] = std::uint8_t(words_[id].text & 0xff);
  out.PutArray(lengths);
  out.Put<std::uint64_t>(texts_.size());
  out.Append(texts_.data(), texts_.size());
  out.PutArray(slots_);
  out.PutArray(wordOf_);
  out.PutArray(notOwn_);
  return true;
}

bool WordIndex::Load(IndexReader& in, std::int64_t records) {
  Clear();
  const auto fail = [this, &in] {
    in.Failed();
    Clear();
    return false;
  };
  Header header;
  for (std::int32_t& cell : header.NodeToCell)
    if (!in.Get(cell)) return fail();
  std::vector<std::uint8_t> lengths;
  std::uint64_t bytes = 0;
  std::string_view texts;
  if (!in.Get(header.Node1ToNode) || !in.GetArray(lengths, std::uint64_t(1) << 31) || lengths.empty() ||
      lengths[kEmptyWordId] != 0 || !in.Get(bytes) || !in.GetBytes(texts, bytes))
    return fail();
  words_.clear();
  words_.resize(lengths.size());
  std::uint64_t at = 0;
  for (std::size_t id = 0; id < lengths.size(); ++id) {
    words_[id].text = (at << kLengthBits) | lengths[id];
    at += lengths[id];
  }
  if (at != texts.size()) return fail();
  texts_.assign(texts);
  const std::uint64_t words = words_.size();
  // The table as it was: a power of two at most half full, every entry naming a word.
  if (!in.GetArray(slots_, std::uint64_t(1) << 32) || slots_.size() < 2 * words ||
      (slots_.size() & (slots_.size() - 1)) != 0)
    return fail();
  for (const Slot& slot : slots_)
    if (slot.idPlusOne > words) return fail();
  if (!in.GetArray(wordOf_, std::uint64_t(records) + 1) || wordOf_.size() != std::size_t(records) + 1) return fail();
  wordOf_[0] = kEmptyWordId;
  for (std::size_t n = 1; n < wordOf_.size(); ++n) {
    if (wordOf_[n] >= words) return fail();
    AddCell(words_[wordOf_[n]], std::int32_t(n));
  }
  // A bit per cell from 0 to records, none set outside [1, records].
  const std::size_t bitWords = std::size_t(records) / 64 + 1;
  if (!in.GetArray(notOwn_, bitWords) || notOwn_.size() != bitWords || (notOwn_[0] & 1) != 0 ||
      (notOwn_.back() >> (records & 63) >> 1) != 0)
    return fail();
  header_ = header;
  count_ = int(records);
  ready_ = true;
  return true;
}

void CellKindIndex::Save(IndexWriter& out) const {
  out.PutArray(typeOf_);
  out.Put<std::uint64_t>(byType_.size());
  for (const auto& [type, cells] : byType_) {
    out.Put(type);
    out.PutArray(cells.inOrder);
    out.PutArray(std::vector<int>(cells.late.begin(), cells.late.end()));
  }
  // The cells with a detail, ascending: the two lists merged, the emptied entries left out.
  std::uint64_t details = lateDetails_.size();
  for (const Detail& d : details_) details += d.size == 0 ? 0 : 1;
  out.Put<std::uint64_t>(details);
  auto late = lateDetails_.begin();
  const auto put = [&out](int cell, std::string_view text) {
    out.Put<std::int32_t>(cell);
    out.PutText(text);
  };
  for (const Detail& d : details_) {
    for (; late != lateDetails_.end() && late->first < d.cell; ++late) put(late->first, late->second);
    if (d.size != 0) put(d.cell, TextOf(d));
  }
  for (; late != lateDetails_.end(); ++late) put(late->first, late->second);
}

bool CellKindIndex::Load(IndexReader& in, std::int64_t records) {
  Clear();
  const auto fail = [this, &in] {
    in.Failed();
    Clear();
    return false;
  };
  // Lists of cells in [1, records], ascending.
  const auto ascending = [records](const auto& cells) {
    for (std::size_t k = 0; k < cells.size(); ++k)
      if (cells[k] < 1 || cells[k] > records || (k > 0 && cells[k - 1] >= cells[k])) return false;
    return true;
  };
  std::uint64_t types = 0;
  if (!in.GetArray(typeOf_, std::uint64_t(records) + 1) || typeOf_.size() != std::size_t(records) + 1 ||
      !in.Get(types) || types > std::uint64_t(records) + 1)
    return fail();
  typeOf_[0] = 0;
  for (std::uint64_t k = 0; k < types; ++k) {
    std::int32_t type = 0;
    TypeCells cells;
    std::vector<int> late;
    if (!in.Get(type) || !in.GetArray(cells.inOrder, std::uint64_t(records)) || !ascending(cells.inOrder) ||
        !in.GetArray(late, std::uint64_t(records)) || !ascending(late) ||
        !byType_.emplace(type, std::move(cells)).second)
      return fail();
    byType_[type].late.insert(late.begin(), late.end());
  }
  std::uint64_t details = 0;
  if (!in.Get(details) || details > std::uint64_t(records)) return fail();
  details_.reserve(std::size_t(details));
  int previous = 0;
  for (std::uint64_t k = 0; k < details; ++k) {
    std::int32_t cell = 0;
    std::string_view detail;
    if (!in.Get(cell) || cell <= previous || cell > records || !in.GetText(detail, kTextSize) || detail.empty())
      return fail();
    AddDetail(cell, detail);
    previous = cell;
  }
  count_ = int(records);
  ready_ = true;
  return true;
}

void CellCheckIndex::Save(IndexWriter& out) const {
  out.PutArray(flags_);
  out.PutArray(highestLink_);
  out.PutArray(CellsWithChangedCodes());
  out.PutText(folder_);   // the folder the full names were known in
}

bool CellCheckIndex::Load(IndexReader& in, std::int64_t records) {
  Clear();
  const std::size_t size = std::size_t(records) + 1;
  bool ok = in.GetArray(flags_, size) && flags_.size() == size && in.GetArray(highestLink_, size) &&
            highestLink_.size() == size && in.GetArray(changedCodes_, std::uint64_t(records));
  for (std::size_t k = 0; ok && k < changedCodes_.size(); ++k)
    ok = changedCodes_[k] >= 1 && changedCodes_[k] <= records && (k == 0 || changedCodes_[k - 1] < changedCodes_[k]);
  std::string_view folder;
  ok = ok && in.GetText(folder, kLongestFolder);
  if (!ok) {
    in.Failed();
    Clear();
    return false;
  }
  flags_[0] = 0;
  highestLink_[0] = 0;
  // Kept in another folder (the start folder was moved): no name is known as a full one here.
  if (folder != folder_)
    for (std::uint16_t& f : flags_) f = std::uint16_t(f & ~kFullOwnName);
  count_ = int(records);
  ready_ = true;
  return true;
}

}  // namespace brain

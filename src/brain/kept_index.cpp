#include "brain/kept_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "brain/index_stream.h"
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

 private:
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

bool KeepStoreIndexes(Ai& ai, const std::optional<FileStamp>& closed) {
  const auto& b = ai.brain;
  if (!closed || !b.TFWordIndex.ready() || !b.TFKindIndex.ready() || !b.TFCheckIndex.ready()) return false;
  const std::int64_t records = RecordsOf(closed->size);
  if (records < kKeptIndexRecords || b.TFWordIndex.CellCount() != records || b.TFCheckIndex.CellCount() != records)
    return false;
  // The file is taken whatever happens before the next opening, a restart of the system included,
  // so it describes the store as the disk holds it: bytes a system crash could still take from the
  // store would leave the file describing cells the store no longer holds.
  if (!SyncStore(ai.brain.BrainFileName)) return false;
  Step(KeptIndexStep::kStoreSynced);

  // A process stopped while it writes leaves only the new name, which no opening reads.
  const std::filesystem::path path = KeptIndexPath(ai);
  const std::filesystem::path fresh = path.string() + ".new";
  // Made new: a link or anything else planted at the work name is removed, never written through.
  const int fd = ai_text::CreateNewFile(fresh, 0600);
  if (fd < 0) return false;
  IndexWriter out(fd);
  out.Put(kMagic);
  PutStamp(out, *closed);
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
  Step(KeptIndexStep::kWritten);
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  Step(KeptIndexStep::kInPlace);
  return true;
}

bool LoadKeptStoreIndexes(Ai& ai, const std::optional<FileStamp>& found) {
  const std::filesystem::path path = KeptIndexPath(ai);
  // Its size is checked against what the store's cells allow before a byte of it is read.
  const MappedFile bytes(path, found ? LargestKeptFile(RecordsOf(found->size)) : 0);
  Step(KeptIndexStep::kRead);
  // Taken once: the indexes of this run are written again when the store is closed.
  if (::unlink(path.c_str()) == 0) {
    Step(KeptIndexStep::kRemoved);
    // Gone from the disk before this run writes the store: after a system crash in this run the
    // store may hold some of its writes and lack others, and a file brought back by the crash
    // beside it must not be there to take. (A file the store does not match now is no safer: the
    // crash may take the store's new stamp with it.)
    if (!ai_text::SyncFolderOf(path)) return false;
    Step(KeptIndexStep::kRemovalSynced);
  } else if (errno == ENOENT) {
    return false;
  }
  if (!found || bytes.size() < sizeof(std::uint64_t)) return false;

  const std::size_t body = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t sum = 0;
  std::memcpy(&sum, bytes.data() + body, sizeof sum);
  StreamSum check;
  check.Add(bytes.data(), body);
  if (sum != check.Value()) return false;

  IndexReader in(bytes.data(), body);
  std::uint64_t magic = 0;
  FileStamp stamp;
  std::int64_t records = 0;
  if (!in.Get(magic) || magic != kMagic || !GetStamp(in, stamp) || !(stamp == *found) || !in.Get(records) || records != RecordsOf(found->size) ||
      records < 1 || records >= std::numeric_limits<std::int32_t>::max())
    return false;
  auto& b = ai.brain;
  if (b.TFWordIndex.Load(in, records) && b.TFKindIndex.Load(in, records) && b.TFCheckIndex.Load(in, records) &&
      in.AtEnd())
    return true;
  ClearIndexes(ai);
  return false;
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

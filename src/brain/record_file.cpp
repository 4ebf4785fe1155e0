#include "brain/record_file.h"

#include "core/input_file.h"
#include "core/output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brain {

unsigned char* RecordFile::OwnCopy(std::int64_t n) const {
  if (n >= 1 && n <= mappedRecords_ && !PassesMapping(n)) return nullptr;   // the mapping is the file
  if (n >= 1 && n <= std::int64_t(kept_.size()) && kept_[std::size_t(n - 1)]) return kept_[std::size_t(n - 1)].get();
  if (const auto at = recentAt_.find(n); at != recentAt_.end()) {
    recent_[at->second].used = true;
    return recent_[at->second].bytes.get();
  }
  return nullptr;
}

bool RecordFile::InWindow(const unsigned char* copy) const {
  return !window_.empty() && copy >= window_.data() && copy < window_.data() + window_.size();
}

void RecordFile::Hold(std::int64_t n, std::size_t from, std::size_t end) {
  for (HeldRecord& h : held_)
    if (h.n == n) {
      h.from = std::min(h.from, from);
      h.end = std::max(h.end, end);
      return;
    }
  held_.push_back({n, from, end});
  // Held records are never the recent copies given up for others: a long run of writes goes out
  // before they could fill the recent records.
  if (held_.size() >= kMostHeld) WriteHeld();
}

bool RecordFile::WriteHeld() {
  if (held_.empty()) return true;
  std::vector<HeldRecord> held;
  held.swap(held_);
  std::sort(held.begin(), held.end(), [](const HeldRecord& a, const HeldRecord& b) { return a.n < b.n; });
  bool written = true;
  for (std::size_t first = 0, last = 0; first < held.size(); first = ++last) {
    // Records next to each other go together: from the first one's first changed byte to the last
    // one's last, the unchanged bytes between them as the copies (and the file) hold them.
    while (last + 1 < held.size() && held[last + 1].n == held[last].n + 1) ++last;
    const std::int64_t n = held[first].n;
    const std::size_t from = held[first].from;
    bool put = true;
    if (first == last) {
      const unsigned char* copy = OwnCopy(n);
      put = copy && PutBytes(n, copy, from, held[first].end);
    } else {
      heldRun_.resize(std::size_t(held[last].n - n + 1) * size_);
      for (std::size_t k = first; k <= last && put; ++k) {
        const unsigned char* copy = OwnCopy(held[k].n);
        put = copy != nullptr;
        if (put) std::memcpy(heldRun_.data() + (k - first) * size_, copy, size_);
      }
      put = put && PutBytes(n, heldRun_.data(), from, (last - first) * size_ + held[last].end);
    }
    if (put) continue;
    // The file may hold part of them: they are read again as the file holds them.
    for (std::size_t k = first; k <= last; ++k) Forget(held[k].n);
    if (heldFailure_ == 0) heldFailure_ = n;
    written = false;
  }
  return written;
}

void RecordFile::Keep(std::int64_t n, std::span<const unsigned char> bytes) const {
  if (n <= mappedRecords_ || n > cachedRecords_) return;   // a mapped record is the file itself
  if (kept_.size() < std::size_t(n)) {
    kept_.resize(std::size_t(cachedRecords_));
    versions_.resize(std::size_t(cachedRecords_));
  }
  auto& slot = kept_[std::size_t(n - 1)];
  if (!slot) slot = std::make_unique<unsigned char[]>(size_);
  std::memcpy(slot.get(), bytes.data(), size_);
}

unsigned char* RecordFile::FindRecent(std::int64_t n) const {
  if (const auto at = recentAt_.find(n); at != recentAt_.end()) {
    RecentRecord& r = recent_[at->second];
    r.used = true;
    return r.bytes.get();
  }
  if (n >= windowFirst_ && n < windowFirst_ + windowRecords_) return window_.data() + std::size_t(n - windowFirst_) * size_;
  return nullptr;
}

bool RecordFile::ReadOnward(std::int64_t n) const {
  const bool onward = lastPassRead_ != 0 && n > lastPassRead_ && n <= lastPassRead_ + kPassWindow;
  onwardReads_ = onward ? onwardReads_ + 1 : 0;
  lastPassRead_ = n;
  if (!onward) return false;
  // A pass reads on through the store: whole windows from the start. Elsewhere a run of records
  // read one after another (a word's cell and the cells of the words beside it) is mostly short:
  // the window starts at a few records and doubles while the run goes on.
  const std::int64_t records = passing_ ? kPassWindow : std::min(kPassWindow, std::int64_t(2) << std::min(onwardReads_, 5));
  return ReadWindow(n, records);
}

bool RecordFile::ReadWindow(std::int64_t n, std::int64_t records) const {
  const std::int64_t last = std::min(n + records - 1, std::min(mappedRecords_, fileBytes_ / std::int64_t(size_)));
  if (last < n) return false;
  const std::size_t bytes = std::size_t(last - n + 1) * size_;
  window_.resize(std::size_t(kPassWindow) * size_);
  windowRecords_ = 0;
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(size_);
  if (passing_) passAhead_.Reached(at);   // the file is read in small pages, without the kernel's read-ahead
  while (done < bytes) {
    const ssize_t got = ::pread(fd_, window_.data() + done, bytes - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  windowFirst_ = n;
  windowRecords_ = std::int64_t(done / size_);
  // A record with a copy of its own may hold bytes the file has not taken yet (a held write): the
  // window takes them, so that it never shows older bytes once that copy is given up.
  for (std::int64_t k = 0; k < windowRecords_; ++k)
    if (const auto own = recentAt_.find(n + k); own != recentAt_.end())
      std::memcpy(window_.data() + std::size_t(k) * size_, recent_[own->second].bytes.get(), size_);
  return windowRecords_ > 0;
}

void RecordFile::UpdateWindow(std::int64_t n, const unsigned char* in, std::size_t from, std::size_t end) const {
  if (n < windowFirst_ || n >= windowFirst_ + windowRecords_) return;
  unsigned char* copy = window_.data() + std::size_t(n - windowFirst_) * size_;
  if (copy != in) std::memmove(copy + from, in + from, end - from);
}

void RecordFile::EndPass() {
  window_ = {};
  windowFirst_ = windowRecords_ = 0;
  lastPassRead_ = 0;
  onwardReads_ = 0;
  passAhead_ = ReadAhead(fd_);
}

void RecordFile::KeepRecent(std::int64_t n, std::span<const unsigned char> bytes) const {
  if (cachedRecords_ == 0 || n <= cachedRecords_) return;   // only the store's, beside the kept ones
  unsigned char* slot = FindRecent(n);
  if (!slot) slot = RecentSlot(n);
  std::memcpy(slot, bytes.data(), size_);
}

unsigned char* RecordFile::RecentSlot(std::int64_t n) const {
  if (const auto at = recentAt_.find(n); at != recentAt_.end()) {
    recent_[at->second].used = true;
    return recent_[at->second].bytes.get();
  }
  if (recent_.size() < kRecentRecords) {
    recent_.push_back({n, true, std::make_unique<unsigned char[]>(size_)});
    recentAt_[n] = recent_.size() - 1;
    return recent_.back().bytes.get();
  }
  // A clock: the hand passes over the copies used since it last passed them (taking the mark off)
  // and takes the first that was not. A held copy is never taken: it is not in the file yet.
  while (recent_[hand_].used || IsHeld(recent_[hand_].n)) {
    recent_[hand_].used = false;
    hand_ = (hand_ + 1) % recent_.size();
  }
  RecentRecord& taken = recent_[hand_];
  hand_ = (hand_ + 1) % recent_.size();
  recentAt_.erase(taken.n);
  taken.n = n;
  taken.used = true;
  recentAt_[n] = std::size_t(&taken - recent_.data());
  return taken.bytes.get();
}

void RecordFile::DropRecent(std::int64_t n) const {
  if (const auto at = recentAt_.find(n); at != recentAt_.end()) {
    recent_[at->second].n = 0;
    recent_[at->second].used = false;
    recentAt_.erase(at);
  }
}

unsigned char* RecordFile::HeldCopy(std::int64_t n, unsigned char* kept) {
  if (holds_ == 0 || readOnly_ || !kept) return nullptr;
  if (!InWindow(kept)) return kept;
  // A pass's window is read again from the file: the record gets a recent copy of its own.
  unsigned char* own = RecentSlot(n);
  std::memcpy(own, kept, size_);
  return own;
}

void RecordFile::Forget(std::int64_t n) {
  std::erase_if(held_, [n](const HeldRecord& h) { return h.n == n; });
  if (const auto at = recentAt_.find(n); at != recentAt_.end()) {
    recent_[at->second].n = 0;
    recentAt_.erase(at);
  }
  if (n >= windowFirst_ && n < windowFirst_ + windowRecords_) windowFirst_ = windowRecords_ = 0;
  if (n >= 1 && n <= mappedRecords_) {
    if (n <= std::int64_t(versions_.size())) ++versions_[std::size_t(n - 1)];
  } else if (n >= 1 && n <= std::int64_t(kept_.size())) {
    kept_[std::size_t(n - 1)].reset();
    ++versions_[std::size_t(n - 1)];
  }
}

namespace {

// File systems that overwrite a file's blocks in place: once its blocks are reserved, a write
// through a shared mapping needs no new block (on a copy-on-write file system it may, and a full
// disk would then end the program instead of failing the write).
bool OverwritesInPlace(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return false;
  return fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC;
}

#if defined(__SSE2__)
// Each bit of the mask stands for one of the 16 bytes at a and b, set where they differ.
unsigned Differ16(const unsigned char* a, const unsigned char* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
}

bool Same64(const unsigned char* a, const unsigned char* b) {
  __m128i same = _mm_set1_epi8(-1);
  for (int k = 0; k < 4; ++k)
    same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a) + k),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b) + k)));
  return _mm_movemask_epi8(same) == 0xFFFF;
}
#endif

std::int64_t FileBytes(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : 0;
}

}  // namespace

// The first byte in [from, end) where a and b differ, end when none. A record write compares the
// whole part it was given, so equal stretches are passed 256, 64 and 16 bytes at a time.
std::size_t SameFrom(const unsigned char* a, const unsigned char* b, std::size_t from, std::size_t end) {
#if defined(__SSE2__)
  const std::size_t start = from;
  // A part write mostly changes a text's first bytes (a code, a word): they are looked at first.
  if (end - from >= 16) {
    if (const unsigned differ = Differ16(a + from, b + from)) return from + std::size_t(std::countr_zero(differ));
    from += 16;
  }
  // Long equal stretches (the untouched fields of a whole record) go by the library's compare,
  // which uses the widest instructions the processor has.
  while (end - from >= 256 && std::memcmp(a + from, b + from, 256) == 0) from += 256;
  while (end - from >= 64 && Same64(a + from, b + from)) from += 64;
  for (; end - from >= 16; from += 16)
    if (const unsigned differ = Differ16(a + from, b + from)) return from + std::size_t(std::countr_zero(differ));
  // The last few bytes: the 16 that end there, those before `from` known to be the same.
  if (from < end && end - start >= 16) {
    const unsigned differ = Differ16(a + end - 16, b + end - 16);
    return differ ? end - 16 + std::size_t(std::countr_zero(differ)) : end;
  }
#else
  for (std::size_t block : {512, 64, 8})
    while (end - from >= block && std::memcmp(a + from, b + from, block) == 0) from += block;
#endif
  while (from < end && a[from] == b[from]) ++from;
  return from;
}

// One past the last byte in [from, end) where a and b differ; a[from] must differ from b[from].
std::size_t SameUpTo(const unsigned char* a, const unsigned char* b, std::size_t from, std::size_t end) {
#if defined(__SSE2__)
  const std::size_t stop = end;
  // Mostly a text's first bytes changed and the rest of the part (the text's end, the zeros after
  // it, a second field) is as it was: one compare of the rest with the library's widest
  // instructions settles it. Where the rest differs the compare stops at its first difference,
  // before the last one that the walk back from the end finds.
  if (end - from > 16 && std::memcmp(a + from + 16, b + from + 16, end - from - 16) == 0)
    return from + std::size_t(std::bit_width(Differ16(a + from, b + from)));
  while (end - from >= 256 && std::memcmp(a + end - 256, b + end - 256, 256) == 0) end -= 256;
  while (end - from >= 64 && Same64(a + end - 64, b + end - 64)) end -= 64;
  for (; end - from >= 16; end -= 16)
    if (const unsigned differ = Differ16(a + end - 16, b + end - 16))
      return end - 16 + std::size_t(std::bit_width(differ));
  // The first few bytes: the 16 from `from` on, those from `end` on known to be the same (and
  // a[from] differs, so some bit is set).
  if (stop - from >= 16) return from + std::size_t(std::bit_width(Differ16(a + from, b + from)));
#else
  for (std::size_t block : {512, 64, 8})
    while (end - from >= block && std::memcmp(a + end - block, b + end - block, block) == 0) end -= block;
#endif
  while (a[end - 1] == b[end - 1]) --end;
  return end;
}

void RecordFile::MapRecords() {
  const std::int64_t whole = fileBytes_ / std::int64_t(size_);
  if (cachedRecords_ <= 0 || whole <= 0 || !OverwritesInPlace(fd_)) return;
  // Every whole record the file holds, else (too little space on the disk for the holes of a copied
  // store, or too little address space) the kept ones alone.
  for (const std::int64_t records : {whole, std::min(cachedRecords_, whole)}) {
    const std::size_t bytes = std::size_t(records) * size_;
    // Blocks for every mapped byte (a copied file may have holes): a later write cannot run out of space.
    if (::fallocate(fd_, 0, 0, off_t(bytes)) != 0) continue;
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED) continue;
    // The mapping is read in single pages like the rest of the file (small_pages.h): a fault would
    // read around itself the kernel's way and leave marks from which a later read of the file
    // starts the kernel's read-ahead again. The kept records are asked for at once instead.
    ::madvise(at, bytes, MADV_RANDOM);
    ::posix_fadvise(fd_, 0, off_t(std::min(cachedRecords_, records)) * off_t(size_), POSIX_FADV_WILLNEED);
    map_ = static_cast<unsigned char*>(at);
    mappedRecords_ = records;
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    pageShift_ = unsigned(std::countr_zero(page));   // a power of two
    pageWritten_.assign((bytes + page - 1) / page, 0);
    kept_.clear();
    versions_.assign(std::size_t(cachedRecords_), 0);
    return;
  }
}

void RecordFile::LeaveMapped(std::int64_t first, std::int64_t last) const {
  first = std::max<std::int64_t>(first, 1);
  last = std::min(last, mappedRecords_);
  if (first > last) return;
  static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  // Whole pages inside the records only: a page shared with a record outside stays.
  const std::size_t from = (std::size_t(first - 1) * size_ + page - 1) / page * page;
  const std::size_t end = std::size_t(last) * size_ / page * page;
  // The pages stay in the file's cache, written back as ever; only this process lets go of them.
  if (from < end) ::madvise(map_ + from, end - from, MADV_DONTNEED);
}

void RecordFile::Unmap() {
  if (map_) ::munmap(map_, std::size_t(mappedRecords_) * size_);
  map_ = nullptr;
  mappedRecords_ = 0;
  pageWritten_.clear();
}

bool RecordFile::Open(const std::filesystem::path& path) {
  Close();
  // Only a regular file opens, and never one that a link at its name points at: a FIFO, a folder or
  // a link planted there is a store that does not open.
  fd_ = ai_text::OpenOutput(path, ai_text::WriteMode::kUpdate, ai_text::FollowLink::kNo, 0600);
  readOnly_ = false;
  if (fd_ < 0) return false;
  ReadInSmallPages(fd_);
  passAhead_ = ReadAhead(fd_);
  fileBytes_ = FileBytes(fd_);
  MapRecords();
  return true;
}

bool RecordFile::OpenReadOnly(const std::filesystem::path& path) {
  Close();
  fd_ = ai_text::OpenInput(path, nullptr, O_NOFOLLOW);
  readOnly_ = true;
  if (fd_ < 0) return false;
  ReadInSmallPages(fd_);
  passAhead_ = ReadAhead(fd_);
  fileBytes_ = FileBytes(fd_);
  return true;
}

void RecordFile::Close() {
  if (fd_ >= 0 && !readOnly_) WriteHeld();
  held_.clear();
  Unmap();
  fileBytes_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  kept_.clear();
  versions_.clear();
  recent_.clear();
  recentAt_.clear();
  hand_ = 0;
  window_ = {};
  windowFirst_ = windowRecords_ = lastPassRead_ = 0;
  onwardReads_ = 0;
  ++epoch_;
}

bool RecordFile::Flush() {
  const bool held = WriteHeld();
  return fd_ >= 0 && ::fdatasync(fd_) == 0 && held;
}

void RecordFile::StartWriteBack(std::int64_t first, std::int64_t last) const {
  if (fd_ < 0 || first < 1 || last < first) return;
  ::sync_file_range(fd_, off_t(first - 1) * off_t(size_), off_t(last - first + 1) * off_t(size_),
                    SYNC_FILE_RANGE_WRITE);
}

std::int64_t RecordFile::RecordCount() const {
  if (fd_ < 0) return 0;
  return (fileBytes_ + std::int64_t(size_) - 1) / std::int64_t(size_);
}

bool RecordFile::Read(std::int64_t n, std::span<unsigned char> out) const {
  if (fd_ < 0 || n < 1 || out.size() < size_) return false;
  if (const unsigned char* kept = Kept(n) ? Kept(n) : FindRecent(n)) {
    std::memcpy(out.data(), kept, size_);
    return true;
  }
  if (PassesMapping(n)) {
    // Records read one after another (or nearly) come a window at a time.
    if (ReadOnward(n)) {
      std::memcpy(out.data(), window_.data(), size_);
      return true;
    }
  }
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(size_);
  if (ReadWithNext(n, out.data(), done)) return true;
  while (done < size_) {
    const ssize_t got = ::pread(fd_, out.data() + done, size_ - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  std::fill(out.begin() + std::ptrdiff_t(done), out.begin() + std::ptrdiff_t(size_), 0);
  // Only a record the file holds whole is kept: one beyond the end must still be written out.
  if (done == size_) {
    Keep(n, out);
    KeepRecent(n, out);
  }
  return true;
}

bool RecordFile::ReadWithNext(std::int64_t n, unsigned char* out, std::size_t& done) const {
  // Outside a pass, a record read on its own comes with the one after it, into a recent copy of
  // its own: a word's cell is mostly followed by the next word's (the store is in word order), and
  // one system call for both costs little more than one for either. A record that has a copy
  // already keeps it (it may hold bytes the file has not taken yet).
  if (!PassesMapping(n) || passing_ || n >= std::min(mappedRecords_, fileBytes_ / std::int64_t(size_)) ||
      recentAt_.contains(n + 1))
    return false;
  iovec parts[2] = {{out, size_}, {RecentSlot(n + 1), size_}};
  ssize_t got;
  do got = ::preadv(fd_, parts, 2, off_t(n - 1) * off_t(size_));
  while (got < 0 && errno == EINTR);
  if (got != ssize_t(2 * size_)) {   // the file is not as this object knows it: the record alone
    DropRecent(n + 1);
    done = got > 0 ? std::min(std::size_t(got), size_) : 0;
    return false;
  }
  Keep(n, {out, size_});
  KeepRecent(n, {out, size_});
  // The next record's copy is the first given up for another unless it is read.
  if (const auto next = recentAt_.find(n + 1); next != recentAt_.end()) recent_[next->second].used = false;
  return true;
}

bool RecordFile::ReadPart(std::int64_t n, std::size_t from, std::span<unsigned char> out) const {
  if (fd_ < 0 || n < 1 || from > size_ || out.size() > size_ - from) return false;
  const unsigned char* kept = Kept(n);
  // A record that may be kept is read whole, so the next part read of it needs no system call.
  if (!kept && n <= cachedRecords_) {
    std::vector<unsigned char> whole(size_);
    Read(n, whole);
    kept = Kept(n);
  }
  if (!kept) kept = FindRecent(n);
  if (kept) {
    std::memcpy(out.data(), kept + from, out.size());
    return true;
  }
  if (PassesMapping(n)) {
    // Parts of records read one after another (or nearly) come a window of records at a time.
    if (ReadOnward(n)) {
      std::memcpy(out.data(), window_.data() + from, out.size());
      return true;
    }
  }
  std::size_t done = 0;
  const off_t at = off_t(n - 1) * off_t(size_) + off_t(from);
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += std::size_t(got);
  }
  std::fill(out.begin() + std::ptrdiff_t(done), out.end(), 0);
  return true;
}

bool RecordFile::Write(std::int64_t n, std::span<const unsigned char> in) {
  if (fd_ < 0 || n < 1 || in.size() < size_) return false;
  // Of a kept record only the bytes from the first to the last that differ go to the file (a cell
  // write usually changes a few fields); the file then holds the same record as after a whole write.
  std::size_t done = 0, end = size_;
  unsigned char* const kept = Kept(n) ? Kept(n) : FindRecent(n);
  if (kept) {
    done = SameFrom(kept, in.data(), 0, end);
    lastFirst_ = lastEnd_ = done;
    if (done == end) return true;
    end = SameUpTo(kept, in.data(), done, end);
  }
  lastFirst_ = done;
  lastEnd_ = end;
  if (n <= mappedRecords_ && !PassesMapping(n)) {   // the mapping is the file
    if (!WriteMapped(n, in.data(), done, end)) return false;
    if (n <= std::int64_t(versions_.size())) ++versions_[std::size_t(n - 1)];
    return true;
  }
  if (unsigned char* const held = HeldCopy(n, kept)) {   // the record's own copy: the file takes it later
    std::memcpy(held + done, in.data() + done, end - done);
    if (PassesMapping(n)) UpdateWindow(n, in.data(), done, end);
    if (n <= std::int64_t(versions_.size())) ++versions_[std::size_t(n - 1)];
    Hold(n, done, end);
    return true;
  }
  if (!PutBytes(n, in.data(), done, end)) return false;
  if (PassesMapping(n)) UpdateWindow(n, in.data(), done, end);
  Keep(n, in.first(size_));
  KeepRecent(n, in.first(size_));
  if (n <= std::int64_t(versions_.size())) ++versions_[std::size_t(n - 1)];
  return true;
}

// Long writes make large blocks in the kernel's file cache, as reads in order do (small_pages.h): a
// buffered write of a megabyte is kept as one unit of a megabyte, and a cell write into such a unit
// costs 23-37 microseconds against 3 in single pages. So the file is written in pieces of at most
// kWritePiece bytes, each ending on a multiple of it: a sort's runs of records and a sorted copy put
// in place of the store leave units of at most four pages, which a cell write crosses as fast as
// single pages, and a long write costs little more than in one piece.
constexpr std::size_t kWritePiece = std::size_t(16) << 10;

bool RecordFile::PutBytes(std::int64_t n, const unsigned char* in, std::size_t from, std::size_t end) {
  const off_t at = off_t(n - 1) * off_t(size_);
  // A write that makes the file longer makes it that long first. The kernel writes a write page by
  // page and a process killed meanwhile (SIGKILL) keeps what was written: the file could be left
  // ending inside a record. So the file grows by whole records of zeros, which a kill may leave
  // blank or partly written but never cut short. (Where the file cannot be made that long, the
  // bytes are written as far as they go and a partial record is taken off below.)
  NoteChange(n, from, end);
  const std::int64_t before = fileBytes_, reach = std::int64_t(at) + std::int64_t(end);
  if (reach > before && end > from && ::ftruncate(fd_, off_t(reach)) == 0) fileBytes_ = reach;
  while (from < end) {
    // A long write goes in pieces that end on a multiple of kWritePiece (see above).
    std::size_t piece = end - from;
    if (piece > kWritePiece) piece = kWritePiece - std::size_t((at + off_t(from)) % off_t(kWritePiece));
    const ssize_t put = ::pwrite(fd_, in + from, piece, at + off_t(from));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      Forget(n);   // the file may hold part of the new record
      // What was written stays in whole records; the rest of a record begun beyond the old end (a
      // full disk) is taken off again.
      fileBytes_ = FileBytes(fd_);
      const std::int64_t written = std::min(fileBytes_, std::max(before, std::int64_t(at) + std::int64_t(from)));
      const std::int64_t whole = written - written % std::int64_t(size_);
      if (fileBytes_ > whole && ::ftruncate(fd_, off_t(whole)) == 0) fileBytes_ = whole;
      return false;
    }
    from += std::size_t(put);
    fileBytes_ = std::max(fileBytes_, std::int64_t(at) + std::int64_t(from));
  }
  return true;
}

bool RecordFile::WriteMapped(std::int64_t n, const unsigned char* in, std::size_t from, std::size_t end) {
  const std::size_t at = std::size_t(n - 1) * size_;
  // Pages written before are written as memory; a page's first write goes by pwrite.
  std::uint8_t again = 1;
  for (std::size_t p = (at + from) >> pageShift_, last = (at + end - 1) >> pageShift_; p <= last; ++p) {
    again &= pageWritten_[p];
    pageWritten_[p] = 1;
  }
  if (!again) return PutBytes(n, in, from, end);
  NoteChange(n, from, end);
  std::memcpy(map_ + at + from, in + from, end - from);
  return true;
}

bool RecordFile::WriteRecords(std::int64_t first, std::span<const unsigned char> records) {
  if (fd_ < 0 || first < 1 || records.size() % size_ != 0) return false;
  WriteHeld();   // a failure is kept for TakeHeldFailure
  const std::int64_t count = std::int64_t(records.size() / size_);
  // A kept or mapped record is written as itself: only what changed, or as memory.
  for (std::int64_t k = 0; k < count && cachedRecords_ > 0; ++k) {
    if (!Kept(first + k)) continue;
    for (std::size_t at = 0; at < records.size(); at += size_)
      if (!Write(first + std::int64_t(at / size_), records.subspan(at, size_))) return false;
    return true;
  }
  lastFirst_ = 0;
  lastEnd_ = size_;
  if (!PutBytes(first, records.data(), 0, records.size())) {
    for (std::int64_t k = 1; k < count; ++k) Forget(first + k);   // the file may hold part of any
    return false;
  }
  // Copies of the records among the recent ones or in a pass's window take the new bytes.
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t n = first + k;
    const unsigned char* in = records.data() + std::size_t(k) * size_;
    UpdateWindow(n, in, 0, size_);
    if (const auto at = recentAt_.find(n); at != recentAt_.end()) std::memcpy(recent_[at->second].bytes.get(), in, size_);
    if (n <= std::int64_t(versions_.size())) ++versions_[std::size_t(n - 1)];
  }
  return true;
}

bool RecordFile::WritePart(std::int64_t n, std::size_t at, std::span<const unsigned char> part) {
  lastCopy_ = nullptr;
  if (fd_ < 0 || n < 1 || at > size_ || part.size() > size_ - at) return false;
  unsigned char* const kept = Kept(n) ? Kept(n) : FindRecent(n);
  if (!kept) {   // the record as the file holds it, with the part put in
    std::vector<unsigned char> whole(size_);
    if (!Read(n, whole)) return false;
    std::copy(part.begin(), part.end(), whole.begin() + std::ptrdiff_t(at));
    return Write(n, whole);
  }
  // Only the bytes from the first to the last that differ are written.
  const unsigned char* const in = part.data() - at;   // in[k] is byte k of the record
  std::size_t end = at + part.size();
  const std::size_t done = SameFrom(kept, in, at, end);
  lastFirst_ = lastEnd_ = done;
  if (done == end) {
    lastCopy_ = kept;
    return true;
  }
  end = SameUpTo(kept, in, done, end);
  lastFirst_ = done;
  lastEnd_ = end;
  unsigned char* copy = kept;
  if (n <= mappedRecords_ && !PassesMapping(n)) {   // the mapping is the file
    if (!WriteMapped(n, in, done, end)) return false;
  } else if (unsigned char* const held = HeldCopy(n, kept)) {   // the record's own copy: the file takes it later
    std::memcpy(held + done, in + done, end - done);
    if (PassesMapping(n)) UpdateWindow(n, in, done, end);
    Hold(n, done, end);
    copy = held;
  } else {
    if (!PutBytes(n, in, done, end)) return false;
    std::memcpy(kept + done, in + done, end - done);   // the kept copy takes the changed bytes
    if (PassesMapping(n)) UpdateWindow(n, in, done, end);
  }
  if (n <= std::int64_t(versions_.size())) ++versions_[std::size_t(n - 1)];
  lastCopy_ = copy;
  return true;
}

bool RecordFile::WriteBytes(std::int64_t n, std::size_t at, std::span<const unsigned char> part) {
  if (fd_ < 0 || readOnly_ || n < 1 || at > size_ || part.size() > size_ - at) return WritePart(n, at, part);
  // A mapped record above the kept ones is written by system calls all the same.
  if (Kept(n) || FindRecent(n) || n * std::int64_t(size_) > fileBytes_) return WritePart(n, at, part);
  lastCopy_ = nullptr;
  const unsigned char* const in = part.data() - at;   // in[k] is byte k of the record
  if (!PutBytes(n, in, at, at + part.size())) return false;
  lastFirst_ = at;
  lastEnd_ = at + part.size();
  return true;
}

}  // namespace brain

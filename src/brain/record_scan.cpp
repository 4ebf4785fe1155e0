/*
 * Walks a store file from front to back and passes its fixed-size records to a callback. The file
 * size gives the record count, which is announced first; then one buffer is refilled chunk by
 * chunk through ReadAt. An empty store announces 0, visits nothing and still succeeds.
 */
#include "brain/record_scan.h"

#include "core/input_file.h"
#include "brain/small_pages.h"
#include "brain/text_length.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace brain {

namespace {

// Reads up to want bytes at offset; returns the bytes read, or -1 on an error.
ssize_t ReadAt(int fd, unsigned char* out, std::size_t want, off_t at) {
  std::size_t done = 0;
  while (done < want) {
    const ssize_t got = ::pread(fd, out + done, want - done, at + off_t(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // End of file: the short count tells the caller how much of the buffer was filled.
    if (got == 0) break;
    done += std::size_t(got);
  }
  return ssize_t(done);
}

}  // namespace

// The view points into the record itself, so text from a scanned record must be copied to outlive
// the visit.
std::string_view RecordText(const unsigned char* record, std::size_t at) {
  const char* text = reinterpret_cast<const char*>(record + at);
  return {text, TextLength(text)};
}


bool ScanRecords(const std::filesystem::path& store, const std::function<void(std::int64_t records)>& onCount,
                 const std::function<void(int cell, const unsigned char* record)>& visit) {
  const int fd = ai_text::OpenInput(store);
  if (fd < 0) return false;
  ReadInSmallPages(fd);
  ReadAhead ahead(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  // Rounds up, so two full cells and one extra byte count as 3 records.
  const std::int64_t records = (std::int64_t(st.st_size) + std::int64_t(kCellSize) - 1) / std::int64_t(kCellSize);
  if (onCount) onCount(records);
  // Chunks small enough to stay in the processor's cache while the visitors read them.
  constexpr std::size_t kChunkRecords = 32;
  // A small store needs no more than its own size.
  std::vector<unsigned char> chunk(std::size_t(std::min<std::int64_t>(std::int64_t(kChunkRecords), records)) * kCellSize);
  bool ok = true;
  for (std::int64_t first = 1; first <= records; first += std::int64_t(kChunkRecords)) {
    // With 70 records the chunks start at cells 1, 33 and 65, and the last holds 6.
    const std::size_t n = std::size_t(std::min<std::int64_t>(std::int64_t(kChunkRecords), records - first + 1));
    ahead.Reached(off_t(first - 1) * off_t(kCellSize));
    const ssize_t got = ReadAt(fd, chunk.data(), n * kCellSize, off_t(first - 1) * off_t(kCellSize));
    if (got < 0) {
      // Cells of earlier chunks have already been visited by now.
      ok = false;
      break;
    }
    // The buffer is reused, so without this a short read would show bytes of the previous chunk.
    std::fill(chunk.begin() + got, chunk.begin() + std::ptrdiff_t(n * kCellSize), 0);
    for (std::size_t i = 0; i < n; ++i) visit(int(first + std::int64_t(i)), chunk.data() + i * kCellSize);
  }
  ::close(fd);
  return ok;
}

}  // namespace brain

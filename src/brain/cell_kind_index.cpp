#include "brain/cell_kind_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shell/ai.h"

namespace brain {

namespace {

std::int32_t FieldInt(const unsigned char* record, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(record[at + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::string_view FieldText(const unsigned char* record, std::size_t at) {
  const char* text = reinterpret_cast<const char*>(record + at);
  return {text, ::strnlen(text, kTextSize)};
}

}  // namespace

void CellKindIndex::Clear() {
  ready_ = false;
  count_ = 0;
  typeOf_.assign(1, 0);
  byType_.clear();
  detailOf_.clear();
}

void CellKindIndex::Set(int n, std::int32_t type, std::string_view detail) {
  if (n > count_) {
    typeOf_.resize(std::size_t(n) + 1, 0);
    for (int gap = count_ + 1; gap < n; ++gap) byType_[0].insert(gap);
    count_ = n;
  } else {
    auto& old = byType_[typeOf_[std::size_t(n)]];
    old.erase(n);
  }
  typeOf_[std::size_t(n)] = type;
  byType_[type].insert(n);
  if (detail.empty())
    detailOf_.erase(n);
  else
    detailOf_[n] = std::string(detail);
}

bool CellKindIndex::Build(const std::filesystem::path& store) {
  Clear();
  const int fd = ::open(store.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  const std::int64_t records = (std::int64_t(st.st_size) + std::int64_t(kCellSize) - 1) / std::int64_t(kCellSize);
  typeOf_.reserve(std::size_t(records) + 1);
  constexpr std::size_t kChunk = 256;
  std::vector<unsigned char> chunk(kChunk * kCellSize);
  bool ok = true;
  for (std::int64_t first = 1; first <= records && ok; first += std::int64_t(kChunk)) {
    const std::size_t n = std::size_t(std::min<std::int64_t>(std::int64_t(kChunk), records - first + 1));
    std::size_t done = 0;
    const std::size_t want = n * kCellSize;
    while (done < want) {
      const ssize_t got = ::pread(fd, chunk.data() + done, want - done, off_t(first - 1) * off_t(kCellSize) + off_t(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ok = false;
      if (got <= 0) break;
      done += std::size_t(got);
    }
    if (!ok) break;
    std::fill(chunk.begin() + std::ptrdiff_t(done), chunk.end(), 0);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char* record = chunk.data() + i * kCellSize;
      Set(int(first + std::int64_t(i)), FieldInt(record, offset::Translation(4)), FieldText(record, offset::Translation(12)));
    }
  }
  ::close(fd);
  if (!ok) {
    Clear();
    return false;
  }
  ready_ = true;
  return true;
}

void CellKindIndex::Update(int n, const BrainCell& cell) {
  if (!ready_ || n < 1) return;
  Set(n, cell.Translation4, cell.Translation12.view());
}

std::vector<int> CellKindIndex::CellsOfType(int type, std::int64_t first, std::int64_t last) const {
  std::vector<int> cells;
  first = std::max<std::int64_t>(first, 1);
  if (auto it = byType_.find(type); it != byType_.end())
    for (auto c = it->second.lower_bound(int(std::min<std::int64_t>(first, INT32_MAX))); c != it->second.end() && *c <= last; ++c)
      cells.push_back(*c);
  // Cells beyond the end of the file read as empty records of type 0.
  if (type == 0)
    for (std::int64_t n = std::max<std::int64_t>(first, std::int64_t(count_) + 1); n <= last; ++n) cells.push_back(int(n));
  return cells;
}

int CellKindIndex::LastWithDetail(std::string_view word, std::int64_t first, std::int64_t last, int excludedType) const {
  if (word.empty() || first > last) return 0;
  auto it = detailOf_.upper_bound(int(std::min<std::int64_t>(last, INT32_MAX)));
  while (it != detailOf_.begin()) {
    --it;
    if (it->first < first) break;
    if (typeOf_[std::size_t(it->first)] != excludedType && it->second.find(word) != std::string::npos) return it->first;
  }
  return 0;
}

int CellKindIndex::TypeOf(int n) const { return n >= 1 && n <= count_ ? typeOf_[std::size_t(n)] : 0; }

const CellKindIndex& StoreCellKindIndex(Ai& ai) {
  auto& index = ai.brain.TFKindIndex;
  if (!index.ready() && ai.brain.BrainFile.IsOpen()) index.Build(ai.brain.BrainFileName);
  return index;
}

}  // namespace brain

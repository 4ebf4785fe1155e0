// Plain byte streams for the kept indexes of the store: numbers in the machine's own byte order,
// arrays as a count and their raw elements, texts as a length and their bytes, and a check sum of
// them all. The reader checks every length against what is left and fails, from then on, at the
// first that does not fit.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace brain {

// A check sum of a stream of bytes, eight at a time, taken in pieces of any size.
class StreamSum {
 public:
  void Add(const char* data, std::size_t size) {
    total_ += size;
    if (carried_ > 0) {
      while (size > 0 && carried_ < 8) {
        carry_[carried_++] = *data++;
        --size;
      }
      if (carried_ < 8) return;
      Word(carry_);
      carried_ = 0;
    }
    for (; size >= 8; data += 8, size -= 8) Word(data);
    std::memcpy(carry_, data, size);
    carried_ = size;
  }
  std::uint64_t Bytes() const { return total_; }
  std::uint64_t Value() const {
    std::uint64_t h = h_;
    for (std::size_t i = 0; i < carried_; ++i) h = (h ^ std::uint8_t(carry_[i])) * 0x100'0000'01b3ull;
    h ^= total_;
    return h * 0xc4ce'b9fe'1a85'ec53ull;
  }

 private:
  void Word(const char* data) {
    std::uint64_t w;
    std::memcpy(&w, data, 8);
    h_ = (h_ ^ w) * 0xff51'afd7'ed55'8ccdull;
    h_ ^= h_ >> 29;
  }
  std::uint64_t h_ = 0x9e37'79b9'7f4a'7c15ull;
  std::uint64_t total_ = 0;
  char carry_[8] = {};
  std::size_t carried_ = 0;
};

// Writes to a file as it goes: small pieces gathered, big arrays written from where they lie; the
// check sum of everything written is kept.
class IndexWriter {
 public:
  explicit IndexWriter(int fd) : fd_(fd) { buffer_.reserve(kBuffer); }

  template <typename T>
  void Put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  template <typename T, typename A>
  void PutArray(const std::vector<T, A>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    Put<std::uint64_t>(values.size());
    Append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
  }
  void PutText(std::string_view text) {
    Put<std::uint32_t>(std::uint32_t(text.size()));
    Append(text.data(), text.size());
  }
  void Append(const char* data, std::size_t size) {
    if (size >= kBuffer / 4) {
      Flush();
      Send(data, size);
      return;
    }
    buffer_.append(data, size);
    if (buffer_.size() >= kBuffer) Flush();
  }
  // Writes what is gathered; false when any write failed.
  bool Flush() {
    Send(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok_;
  }
  // The bytes put so far.
  std::uint64_t Written() const { return sum_.Bytes() + buffer_.size(); }
  // The check sum of everything put so far (written out first).
  std::uint64_t Sum() {
    Flush();
    return sum_.Value();
  }

 private:
  // Small: the buffer is new memory at every save, a page fault for each page it fills, and a
  // write call more per 64 KB costs far less than the faults of a megabyte.
  static constexpr std::size_t kBuffer = 1 << 16;
  void Send(const char* data, std::size_t size) {
    sum_.Add(data, size);
    while (ok_ && size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok_ = false;
        break;
      }
      data += n;
      size -= std::size_t(n);
    }
  }
  int fd_;
  std::string buffer_;
  StreamSum sum_;
  bool ok_ = true;
};

class IndexReader {
 public:
  IndexReader(const char* data, std::size_t size) : at_(data), end_(data + size) {}

  template <typename T>
  bool Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Fits(sizeof value)) return false;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  // An array of at most `most` elements.
  template <typename T, typename A>
  bool GetArray(std::vector<T, A>& values, std::uint64_t most) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::uint64_t count = 0;
    if (!Get(count) || count > most || !Fits(count * sizeof(T))) return Failed();
    values.resize(std::size_t(count));
    if (count > 0) std::memcpy(values.data(), at_, std::size_t(count) * sizeof(T));
    at_ += count * sizeof(T);
    return true;
  }
  // `size` raw bytes, seen in place: they stand as long as the bytes read from.
  bool GetBytes(std::string_view& bytes, std::uint64_t size) {
    if (!Fits(size)) return false;
    bytes = std::string_view(at_, std::size_t(size));
    at_ += size;
    return true;
  }
  // A text, seen in place: it stands as long as the bytes read from.
  bool GetText(std::string_view& text, std::size_t most) {
    std::uint32_t size = 0;
    if (!Get(size) || size > most || !Fits(size)) return Failed();
    text = std::string_view(at_, size);
    at_ += size;
    return true;
  }
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == end_; }
  bool Failed() {
    ok_ = false;
    return false;
  }

 private:
  bool Fits(std::uint64_t size) {
    if (!ok_ || size > std::uint64_t(end_ - at_)) return Failed();
    return true;
  }
  const char* at_;
  const char* end_;
  bool ok_ = true;
};

}  // namespace brain

// Plain byte streams for the kept indexes of the store: numbers in the machine's own byte order,
// arrays as a count and their raw elements, texts as a length and their bytes. The reader checks
// every length against what is left and fails, from then on, at the first that does not fit.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace brain {

class IndexWriter {
 public:
  template <typename T>
  void Put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  template <typename T>
  void PutArray(const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    Put<std::uint64_t>(values.size());
    bytes_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
  }
  void PutText(std::string_view text) {
    Put<std::uint32_t>(std::uint32_t(text.size()));
    bytes_.append(text);
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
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
  template <typename T>
  bool GetArray(std::vector<T>& values, std::uint64_t most) {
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

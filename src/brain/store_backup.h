// The copy of the store kept at start-up (data/BrainDatabase.bak), made on a thread of its own so
// that the first input need not wait for it. The thread copies bytes of the file only (in the
// kernel, a chunk at a time); it never reads a cell through the Ai. The copy holds the store as it
// was when the copy began: bytes about to be written before the copier has reached them are first
// copied over by BeforeWrite (copy-before-write). The copy goes to the target's name + ".new", is
// synced, and takes the target's name only when whole; a failed copy leaves the target as it was.
// Finish waits for the thread; the destructor calls it, so the copy is never left running. Stop
// ends a copy that has not reached its end within the time given: its temporary is removed and the
// target is left as it was, so a process that ends meanwhile never waits for a whole copy.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace brain {

// Copies bytes [from, to) of file in to the same place in file out inside the kernel
// (copy_file_range, else sendfile). False with errno set when it fails or in ends before `to`.
bool CopyFileBytes(int in, int out, std::int64_t from, std::int64_t to);

class StoreBackup {
 public:
  static constexpr std::int64_t kChunkBytes = 8 << 20;

  enum class Result { kNone, kDone, kFailed, kStopped };
  // Called on the copier thread once the copy has ended: an empty text when the target holds the
  // whole copy, else what went wrong. It must not touch the Ai (post to the GUI thread instead).
  using Ended = std::function<void(const std::string& error)>;

  StoreBackup() = default;
  ~StoreBackup() { Finish(); }
  StoreBackup(const StoreBackup&) = delete;
  StoreBackup& operator=(const StoreBackup&) = delete;

  // Starts copying store to target, chunkBytes at a time. False (nothing started, the target left
  // as it was, the reason in Error()) when the store cannot be read or the temporary not made.
  bool Start(const std::filesystem::path& store, const std::filesystem::path& target, Ended ended = {},
             std::int64_t chunkBytes = kChunkBytes);
  // Called on the thread that writes the store before its bytes [at, at + size) are written:
  // bytes the copier has not copied yet are copied first; bytes it is copying now are waited for.
  // Returns at once when no copy runs.
  void BeforeWrite(std::int64_t at, std::int64_t size);
  // Waits for the copy and gives its result once: kDone when the target now holds the whole copy,
  // kFailed when it failed (Error() says why), kNone when no copy was started since the last call.
  Result Finish();
  // Waits up to `patience` for the copy to end; a copy still running then is stopped (within one
  // chunk) and Finish gives kStopped. Returns at once when no copy runs.
  void Stop(std::chrono::milliseconds patience);
  const std::string& Error() const { return error_; }

 private:
  void Run();
  bool CopyRange(std::int64_t from, std::int64_t to);   // the store's bytes, into the temporary
  void Fail(const char* what);                          // under the lock: the first failure is kept
  void CloseFiles();

  int in_ = -1, out_ = -1;
  std::int64_t size_ = 0;
  std::int64_t chunk_ = kChunkBytes;
  std::filesystem::path temporary_, target_;
  Ended ended_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable progress_;
  std::int64_t copiedTo_ = 0;   // bytes below this are in the copy
  std::int64_t chunkEnd_ = 0;   // the copier is copying [copiedTo_, chunkEnd_)
  std::map<std::int64_t, std::int64_t> early_;   // [start, end) copied ahead of the copier
  bool failed_ = false;
  bool stopping_ = false;
  bool runEnded_ = false;     // the copier has ended (renamed, failed or stopped)
  Result result_ = Result::kNone;
  std::string error_;
};

}  // namespace brain

// URL download through libcurl (in the net module, platform/backend_modules.h): fetch one address
// into a local file, bounded by a silence time-out, a total time and a size, and stoppable from
// another thread. The caller decides on which thread a fetch runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Result codes of a fetch: 0 when the whole answer is in the file, else the transfer library's
// error code (the ones callers and tests rely on are named here).
inline constexpr int kDownloadOk = 0;
inline constexpr int kDownloadNoLibrary = 2;     // the transfer library (the net module) cannot be started
inline constexpr int kDownloadRefused = 7;       // nothing listens at the address
inline constexpr int kDownloadHttpError = 22;    // the server answered with an error status (404, 500...)
inline constexpr int kDownloadWriteError = 23;   // the local file could not be written
inline constexpr int kDownloadTimedOut = 28;     // the server was silent too long, or the whole time ran out
inline constexpr int kDownloadCancelled = 42;    // Cancel was called
inline constexpr int kDownloadTooLarge = 63;     // the answer is larger than the size limit

// What one fetch may take. A server that sends nothing for `silence` (while connecting or during
// the transfer), or a transfer that is not over after `total`, ends the fetch with
// kDownloadTimedOut; an answer of more than `maxBytes` bytes (announced or sent) ends it with
// kDownloadTooLarge.
struct DownloadLimits {
  std::chrono::milliseconds silence;
  std::chrono::milliseconds total;
  std::uint64_t maxBytes;
};

class Downloader {
 public:
  explicit Downloader(const DownloadLimits& limits) : limits_(limits) {}
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Fetches url (http, https or ftp; redirects followed to http and https only) into file. The
  // answer goes into a work file beside it (its name with ".part" added), which takes the file's
  // place only when the transfer ended well: a failed fetch leaves the file as it was.
  int Fetch(const std::string& url, const std::filesystem::path& file);

  // Ends a running or the next fetch with kDownloadCancelled within a tenth of a second. Any thread.
  void Cancel() { cancel_.store(true); }
  bool Cancelled() const { return cancel_.load(); }

 private:
  DownloadLimits limits_;
  std::atomic<bool> cancel_{false};
};

// The host of an address (with its port, without a user name): what stands between "://" (or the
// start) and the first "/", "?" or "#". Empty when there is none.
std::string UrlHost(std::string_view address);

// A short text of what failed, for a result code of Fetch ("nothing answers at the address" for
// kDownloadRefused); "download error" for a code without a text of its own.
std::string_view DownloadFailureText(int code);

// Text made safe to stand inside an address: every byte except letters, digits and "-._~"
// becomes %XX, so words cannot add parameters or change the path.
std::string UrlEscape(std::string_view text);

}  // namespace platform

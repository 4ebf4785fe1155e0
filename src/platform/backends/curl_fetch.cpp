/*
 * Downloads a URL into a work file beside the target and renames it into place once the transfer
 * has succeeded, so a failed download leaves an earlier target file as it was. CurlFetch drives
 * one curl transfer through the multi interface, which lets its loop check for cancelling and time
 * limits between steps. The callbacks share a Transfer with that loop: they note the time of the
 * last bytes and why they refused data, and the loop's end turns this into the result code. The
 * module object at the end offers this and the FTP upload to the program.
 */
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/backend_modules.h"
#include "platform/backends/module_factories.h"
#include "platform/curl_support.h"
#include "platform/url_download.h"

namespace platform {

namespace {

struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// What the write callback needs: the work file, the bytes it may still take and the time the last
// bytes came.
struct Transfer {
  std::FILE* out = nullptr;
  bool writeFailed = false;
  bool tooLarge = false;
  // Counts down from the size limit. With 100 left, a block of 60 leaves 40 and a second block of
  // 60 is refused whole.
  std::uint64_t room = 0;
  std::chrono::steady_clock::time_point lastBytes;
};

std::size_t WriteBytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->lastBytes = std::chrono::steady_clock::now();
  const std::size_t n = size * count;
  // A server that sends more than it may (an endless body, or more than it announced) is cut off.
  if (n > t->room) {
    t->tooLarge = true;
    // Returning fewer bytes than were offered makes curl end the transfer with a write error. The
    // flag set before tells this case from a failed disk write, which curl reports the same way.
    return 0;
  }
  t->room -= n;
  if (std::fwrite(data, 1, n, t->out) != n) {
    t->writeFailed = true;
    return 0;
  }
  return n;
}

// Headers count as a sign of life too.
std::size_t HeaderBytes(char*, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->lastBytes = std::chrono::steady_clock::now();
  return size * count;
}

// A result other than 0 makes curl stop with CURLE_ABORTED_BY_CALLBACK, which CurlFetch translates
// to kDownloadCancelled.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

int CurlFetch(const std::string& url, const std::filesystem::path& file, const DownloadLimits& limits,
              const std::atomic<bool>& cancel) {
  StartCurlOnce();
  if (cancel.load()) return kDownloadCancelled;
  std::filesystem::path part = file;
  part += ".part";
  // The work file is made new: whatever lies at its name (a link, a FIFO) is removed, never written
  // through or waited on.
  ::unlink(part.c_str());
  // O_EXCL makes the open fail if something has taken the name again since the unlink.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  std::unique_ptr<std::FILE, FileCloser> out(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
  if (!out) {
    // Once fdopen succeeds the FILE owns the descriptor; when it fails, the descriptor still has
    // to be closed here.
    if (fd >= 0) ::close(fd);
    return kDownloadWriteError;
  }
  CurlEasy easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) {
    out.reset();
    std::error_code ec;
    std::filesystem::remove(part, ec);
    return CURLE_FAILED_INIT;
  }
  const auto start = std::chrono::steady_clock::now();
  Transfer transfer{out.get(), false, false, limits.maxBytes, start};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBytes);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, HeaderBytes);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
  // Curl calls the progress function only with this option at 0.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
  // An HTTP status of 400 or more becomes an error, so a server's error page is not saved as the
  // download.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  // The first URL may be FTP, but a redirect may not lead to it.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(limits.silence.count()));
  // An announced size over the limit is refused before any byte is written.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
  curl_multi_add_handle(multi.get(), e);

  int code = kDownloadOk;
  int running = 1;
  bool finished = false;
  while (!finished) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
      if (msg->msg == CURLMSG_DONE) {
        // A curl result is stored untranslated, so the later tests against kDownloadOk rely on it
        // having the value of CURLE_OK. A transfer that finishes in this round keeps its result
        // even if cancel has just been set.
        code = int(msg->data.result);
        finished = true;
      }
    }
    if (finished) break;
    if (cancel.load()) {
      code = kDownloadCancelled;
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    // Two limits are needed: with 20 seconds of silence and 60 in total allowed, a server sending
    // a byte every 10 seconds passes the first and is stopped by the second.
    if (now - transfer.lastBytes > limits.silence || now - start > limits.total) {
      code = kDownloadTimedOut;
      break;
    }
    // Waits for network activity for at most 50 ms, so cancel and the limits are still looked at
    // when nothing arrives.
    curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
  }
  curl_multi_remove_handle(multi.get(), e);
  if (code == CURLE_ABORTED_BY_CALLBACK) code = kDownloadCancelled;
  if (transfer.writeFailed) code = kDownloadWriteError;
  // Comes last so that the size limit wins over the write error that curl reports for a refused
  // block.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) code = kDownloadTooLarge;

  // Buffered bytes may reach the disk only now, and FileCloser drops the result of fclose, so a
  // full disk has to be caught here.
  const bool flushed = std::fflush(out.get()) == 0;
  out.reset();
  std::error_code ec;
  if (code == kDownloadOk && !flushed) code = kDownloadWriteError;
  if (code == kDownloadOk) {
    std::filesystem::rename(part, file, ec);
    if (ec) code = kDownloadWriteError;
  }
  // Also clears up after a failed rename. A failure to remove is ignored, as the code already
  // tells what went wrong.
  if (code != kDownloadOk) std::filesystem::remove(part, ec);
  return code;
}

// FTP upload: ftp_client.cpp beside this file.
FtpOutcome CurlFtpPut(const FtpAccount& account, const std::filesystem::path& localFile, std::string_view remoteName,
                      int timeoutSeconds);

namespace {

class CurlModule final : public NetModule {
 public:
  int Fetch(const std::string& url, const std::filesystem::path& file, const DownloadLimits& limits,
            const std::atomic<bool>& cancel) override {
    return CurlFetch(url, file, limits, cancel);
  }
  FtpOutcome FtpPut(const FtpAccount& account, const std::filesystem::path& localFile, std::string_view remoteName,
                    int timeoutSeconds) override {
    return CurlFtpPut(account, localFile, remoteName, timeoutSeconds);
  }
};

}  // namespace

}  // namespace platform

extern "C" void* ai_net_module() {
  static platform::CurlModule module;
  // The cast to the base comes before the change to void*, because LoadModule casts the pointer
  // straight back to NetModule. The object is static, so the caller must not delete it.
  return static_cast<platform::NetModule*>(&module);
}

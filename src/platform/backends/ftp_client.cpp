/*
 * Uploads one local file to an FTP server through libcurl and returns an outcome that tells how
 * far it got. One handle connects and logs in without copying, then the local file is opened and
 * checked, and a second handle carries the upload. Both handles take the same account and time
 * limits from one helper. The remote path is escaped piece by piece before it goes into the second
 * handle's URL.
 */
#include "platform/ftp_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/curl_support.h"

namespace platform {

namespace {

using Easy = CurlEasy;

// ftp://server/ with each path segment of remote escaped (a "/" stays a separator).
std::string FtpUrl(CURL* curl, const std::string& server, std::string_view remote) {
  std::string url = "ftp://" + server + "/";
  std::string segment;
  auto flush = [&] {
    char* escaped = curl_easy_escape(curl, segment.data(), int(segment.size()));
    if (escaped != nullptr) url += escaped;
    curl_free(escaped);
    segment.clear();
  };
  std::size_t start = 0;
  while (start < remote.size() && remote[start] == '/') ++start;
  for (std::size_t k = start; k < remote.size(); ++k) {
    if (remote[k] == '/') {
      flush();
      url += '/';
    } else {
      segment.push_back(remote[k]);
    }
  }
  // The last segment has no "/" after it, so it is still waiting here.
  flush();
  return url;
}

void CommonOptions(CURL* curl, const FtpAccount& account, int timeoutSeconds) {
  curl_easy_setopt(curl, CURLOPT_USERNAME, account.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, account.password.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(timeoutSeconds));
  // The limit on the whole operation, copying included: 30 seconds to connect allow 120 in all.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSeconds) * 4);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
}

// The server name goes into the URL unescaped, so characters that would end or split the host part
// are refused. A colon passes, so a name may carry a port.
bool ServerHasNoSlash(const std::string& server) {
  return !server.empty() && server.find_first_of("/?#@ ") == std::string::npos;
}

}  // namespace

FtpOutcome CurlFtpPut(const FtpAccount& account, const std::filesystem::path& localFile, std::string_view remoteName,
                      int timeoutSeconds) {
  StartCurlOnce();
  Easy login(curl_easy_init());
  if (!login) return FtpOutcome::NoLibrary;
  if (!ServerHasNoSlash(account.server)) return FtpOutcome::ConnectFailed;

  // First the connection and the login alone, so that a failure there is told apart from a
  // failed copy.
  CommonOptions(login.get(), account, timeoutSeconds);
  curl_easy_setopt(login.get(), CURLOPT_URL, ("ftp://" + account.server + "/").c_str());
  curl_easy_setopt(login.get(), CURLOPT_NOBODY, 1L);
  if (curl_easy_perform(login.get()) != CURLE_OK) return FtpOutcome::ConnectFailed;

  if (remoteName.empty() || localFile.empty()) return FtpOutcome::PutFailed;
  // Only a regular file is sent, and its open never waits (a FIFO).
  const int fd = ::open(localFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return FtpOutcome::PutFailed;
  }
  // Not waiting was wanted for the open alone; the reads use ordinary blocking mode.
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) ::close(fd);
    return FtpOutcome::PutFailed;
  }
  // From here the stream owns fd. It is declared before the upload handle and so closes after that
  // handle is gone.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  std::error_code ec;
  const auto size = std::filesystem::file_size(localFile, ec);
  if (ec) return FtpOutcome::PutFailed;

  Easy put(curl_easy_init());
  if (!put) return FtpOutcome::NoLibrary;
  CommonOptions(put.get(), account, timeoutSeconds);
  curl_easy_setopt(put.get(), CURLOPT_URL, FtpUrl(put.get(), account.server, remoteName).c_str());
  curl_easy_setopt(put.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(put.get(), CURLOPT_READDATA, file);
  curl_easy_setopt(put.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
  curl_easy_setopt(put.get(), CURLOPT_TRANSFERTEXT, 1L);
  // When a remote directory can't be entered, curl creates it and tries again, even if the
  // creation failed because it had appeared meanwhile.
  curl_easy_setopt(put.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
  return curl_easy_perform(put.get()) == CURLE_OK ? FtpOutcome::Copied : FtpOutcome::PutFailed;
}

}  // namespace platform

// What the libcurl users of the platform share: one global start of the library and an owning
// handle of an easy transfer.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform {

inline void StartCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using CurlEasy = std::unique_ptr<CURL, EasyDeleter>;

}  // namespace platform

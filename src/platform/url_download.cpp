#include "platform/url_download.h"

#include "platform/backend_modules.h"

namespace platform {

int Downloader::Fetch(const std::string& url, const std::filesystem::path& file) {
  if (cancel_.load()) return kDownloadCancelled;
  NetModule* net = LoadModule<NetModule>();
  return net ? net->Fetch(url, file, limits_, cancel_) : kDownloadNoLibrary;
}

std::string UrlEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace platform

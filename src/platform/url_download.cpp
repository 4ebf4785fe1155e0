/*
 * Passes a fetch to the net module, loaded on demand, and supplies the text helpers around it,
 * which work on their arguments alone and need neither the module nor a Downloader.
 */
#include "platform/url_download.h"

#include "platform/backend_modules.h"

namespace platform {

int Downloader::Fetch(const std::string& url, const std::filesystem::path& file) {
  // A cancel made beforehand ends the call before the module is loaded; nothing in this class
  // resets the flag, so later fetches end here too.
  if (cancel_.load()) return kDownloadCancelled;
  NetModule* net = LoadModule<NetModule>();
  return net ? net->Fetch(url, file, limits_, cancel_) : kDownloadNoLibrary;
}

namespace {

// The result codes a look-up meets, with what each says: the transfer library's codes.
struct FailureText {
  int code;
  std::string_view text;
};
constexpr FailureText kFailureTexts[] = {
    {kDownloadNoLibrary, "the network library could not be started"},
    {1, "the address's protocol is not supported"},
    {3, "the address is malformed"},
    {5, "the proxy's name was not found"},
    {6, "the host's name was not found"},
    {kDownloadRefused, "nothing answers at the address"},
    {kDownloadHttpError, "the server answered with an error"},
    {kDownloadWriteError, "the page could not be written"},
    {kDownloadTimedOut, "no answer in time"},
    {35, "the secure connection failed"},
    {kDownloadCancelled, "stopped"},
    {47, "too many redirections"},
    {52, "the server sent nothing"},
    {56, "the connection broke off"},
    {60, "the server's certificate is not trusted"},
    {kDownloadTooLarge, "the page is larger than allowed"},
};

}  // namespace

std::string UrlHost(std::string_view address) {
  const std::size_t scheme = address.find("://");
  std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  return std::string(rest);
}

// The view returned points at a string literal, so it stays valid after the call.
std::string_view DownloadFailureText(int code) {
  for (const FailureText& f : kFailureTexts)
    if (f.code == code) return f.text;
  return "download error";
}

std::string UrlEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, because a negative char would make the shift below index outside kHex; byte 0xE9
    // gives 14 and 9, hence "%E9".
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

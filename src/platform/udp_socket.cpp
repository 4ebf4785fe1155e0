#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

sockaddr_in ToSockaddr(const Ipv4Address& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_port = a.port;
  s.sin_addr.s_addr = a.address;
  return s;
}

}  // namespace

std::optional<std::uint32_t> ParseDottedIPv4(std::string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  const std::string copy(text);
  in_addr a{};
  if (inet_pton(AF_INET, copy.c_str(), &a) != 1) return std::nullopt;
  return a.s_addr;
}

std::string DottedIPv4(std::uint32_t address) {
  in_addr a{};
  a.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

Ipv4Address MakeIpv4Address(std::uint32_t address, int port) {
  return {address, htons(std::uint16_t(port))};
}

std::string SystemHostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string SystemLookUpIPv4(std::string_view hostName) {
  if (hostName.empty()) return "";
  if (auto dotted = ParseDottedIPv4(hostName)) return DottedIPv4(*dotted);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const std::string name(hostName);
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return "";
  std::string result;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if (a->ai_family != AF_INET) continue;
    result = DottedIPv4(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
    break;
  }
  freeaddrinfo(found);
  return result;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool UdpSocket::Open() {
  Close();
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  error_ = fd_ < 0 ? errno : 0;
  return fd_ >= 0;
}

void UdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int UdpSocket::Bind(const Ipv4Address& local) {
  if (fd_ < 0) {
    error_ = EBADF;
    return -1;
  }
  const sockaddr_in s = ToSockaddr(local);
  const int rc = ::bind(fd_, reinterpret_cast<const sockaddr*>(&s), sizeof s);
  error_ = rc == 0 ? 0 : errno;
  return rc == 0 ? 0 : -1;
}

int UdpSocket::SetNonBlocking() {
  if (fd_ < 0) {
    error_ = EBADF;
    return -1;
  }
  const int flags = ::fcntl(fd_, F_GETFL, 0);
  const int rc = flags < 0 ? -1 : ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  error_ = rc == 0 ? 0 : errno;
  return rc == 0 ? 0 : -1;
}

int UdpSocket::SendTo(std::string_view bytes, const Ipv4Address& to) {
  if (fd_ < 0) {
    error_ = EBADF;
    return -1;
  }
  const sockaddr_in s = ToSockaddr(to);
  const ssize_t n = ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&s), sizeof s);
  error_ = n < 0 ? errno : 0;
  return n < 0 ? -1 : int(n);
}

int UdpSocket::Receive(std::span<char> buffer, Ipv4Address* from) {
  if (fd_ < 0) {
    error_ = EBADF;
    return -1;
  }
  sockaddr_in s{};
  socklen_t length = sizeof s;
  const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&s), &length);
  error_ = n < 0 ? errno : 0;
  if (n < 0) return -1;
  if (from != nullptr) *from = {s.sin_addr.s_addr, s.sin_port};
  return int(n);
}

int UdpSocket::LocalPort() const {
  if (fd_ < 0) return 0;
  sockaddr_in s{};
  socklen_t length = sizeof s;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&s), &length) != 0) return 0;
  return ntohs(s.sin_port);
}

}  // namespace platform

/*
 * Wraps an IPv4 UDP socket and the address conversions around it. Ipv4Address holds address and
 * port in network byte order, so they pass unchanged to and from the system, and MakeIpv4Address
 * and PortOf convert the port. Open comes first: on a closed socket Bind, SetNonBlocking, SendTo
 * and Receive return -1 and leave EBADF in error_, where they otherwise keep the errno of their
 * last failure or 0. TakeRefusals finds refused datagrams only if WatchRefusals was called before
 * they were sent.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
// After the socket headers: it uses their types.
#include <linux/errqueue.h>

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

int PortOf(const Ipv4Address& a) { return ntohs(a.port); }

Ipv4Address MakeIpv4Address(std::uint32_t address, int port) {
  // The port must lie in 0..65535, as the cast keeps only the low 16 bits. On a little-endian
  // machine port 80 is stored as 20480.
  return {address, htons(std::uint16_t(port))};
}

std::string SystemHostName() {
  char name[256] = {};
  // One byte is held back so that a name cut to fit still ends in a zero.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string SystemLookUpIPv4(std::string_view hostName) {
  if (hostName.empty()) return "";
  // An address already in dotted form is answered without asking a name service.
  if (auto dotted = ParseDottedIPv4(hostName)) return DottedIPv4(*dotted);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once per type.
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

// Sorts the errno of a failed bind by what the user can change: the port, the address or the
// rights of the process.
BindFailure BindFailureOf(int errorCode) {
  switch (errorCode) {
    case EADDRINUSE:
      return BindFailure::kAddressInUse;
    case EADDRNOTAVAIL:
      return BindFailure::kNotThisMachine;
    case EACCES:
      return BindFailure::kNeedsPrivilege;
    default:
      return BindFailure::kOther;
  }
}

std::string SocketErrorText(int errorCode) { return std::strerror(errorCode); }

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    // The descriptor has one owner; leaving it in other would have it closed twice.
    other.fd_ = -1;
  }
  return *this;
}

bool UdpSocket::Open() {
  // Opening again gives a new socket, so binding, non-blocking mode and the watch for refusals
  // must be set up anew.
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
  // The flags read before are kept and O_NONBLOCK is added, since F_SETFL replaces the whole set.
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
  const auto send = [&] {
    return ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&s), sizeof s);
  };
  ssize_t n = send();
  // With refusals watched, the system reports one once in place of the next send, which it then
  // did not make; the refusal itself stays queued for TakeRefusals.
  if (n < 0 && errno == ECONNREFUSED) n = send();
  error_ = n < 0 ? errno : 0;
  return n < 0 ? -1 : int(n);
}

bool UdpSocket::WatchRefusals() {
  if (fd_ < 0) return false;
  const int on = 1;
  return ::setsockopt(fd_, IPPROTO_IP, IP_RECVERR, &on, sizeof on) == 0;
}

// Empties the socket's error queue, up to 64 entries a call, and returns the refused datagrams
// with their destination and content.
std::vector<Refusal> UdpSocket::TakeRefusals() {
  std::vector<Refusal> refusals;
  if (fd_ < 0) return refusals;
  // A few at a time: the queue holds what one tick's sends can leave.
  for (int k = 0; k < 64; ++k) {
    char data[600];
    char control[512];
    // For the error queue the system fills in the address the datagram was sent to, not that of a
    // sender.
    sockaddr_in to{};
    iovec part{data, sizeof data};
    msghdr m{};
    m.msg_name = &to;
    m.msg_namelen = sizeof to;
    m.msg_iov = &part;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd_, &m, MSG_ERRQUEUE | MSG_DONTWAIT);
    // An empty queue also ends here, because MSG_DONTWAIT makes it an error instead of a wait.
    if (n < 0) break;
    bool refused = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c != nullptr; c = CMSG_NXTHDR(&m, c)) {
      if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
      sock_extended_err e{};
      // Copied out because the control data need not be aligned for the struct.
      std::memcpy(&e, CMSG_DATA(c), sizeof e);
      refused = refused || (e.ee_origin == SO_EE_ORIGIN_ICMP && e.ee_errno == ECONNREFUSED);
    }
    // Other errors have left the queue by now and are dropped. The content is cut at the 600 bytes
    // of data.
    if (refused) refusals.push_back({{to.sin_addr.s_addr, to.sin_port}, std::string(data, std::size_t(n))});
  }
  return refusals;
}

int UdpSocket::Receive(std::span<char> buffer, Ipv4Address* from) {
  if (fd_ < 0) {
    error_ = EBADF;
    return -1;
  }
  sockaddr_in s{};
  socklen_t length = sizeof s;
  // MSG_DONTWAIT returns at once even on a blocking socket, with -1 and EAGAIN in error_ when
  // nothing has arrived. A result of 0 is an empty datagram, and one longer than the buffer loses
  // its tail.
  const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&s), &length);
  error_ = n < 0 ? errno : 0;
  if (n < 0) return -1;
  if (from != nullptr) *from = {s.sin_addr.s_addr, s.sin_port};
  return int(n);
}

// Asks the system for the port, so after a bind to port 0 this gives the one it chose; 0 stands
// for a closed or unbound socket or a failed query.
int UdpSocket::LocalPort() const {
  if (fd_ < 0) return 0;
  sockaddr_in s{};
  socklen_t length = sizeof s;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&s), &length) != 0) return 0;
  return ntohs(s.sin_port);
}

}  // namespace platform

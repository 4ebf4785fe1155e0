// IPv4 datagram sockets and host-name look-up over the POSIX socket calls. The link between
// instances polls these sockets from the main tick, so they are non-blocking once set so and are
// never waited on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An IPv4 socket address: the address and port in network byte order.
struct Ipv4Address {
  std::uint32_t address = 0;   // network order
  std::uint16_t port = 0;      // network order
};

// The address of a dotted IPv4 text ("127.0.0.1"); nothing for any other text.
std::optional<std::uint32_t> ParseDottedIPv4(std::string_view text);
// The port of a socket address in host order.
int PortOf(const Ipv4Address& a);
// Dotted text of an address in network order.
std::string DottedIPv4(std::uint32_t address);
// The address with a port given in host order.
Ipv4Address MakeIpv4Address(std::uint32_t address, int port);

// The machine's host name; empty when it cannot be read.
std::string SystemHostName();
// The first IPv4 address of a host, in dotted form, through the system's name service; empty when
// the name is empty or not found.
std::string SystemLookUpIPv4(std::string_view hostName);

// Why a bind failed, from the error code it left.
enum class BindFailure {
  kAddressInUse,     // another socket (another program, another Ai) is bound there
  kNotThisMachine,   // the address is none of this machine's
  kNeedsPrivilege,   // a port below 1024
  kOther,
};
BindFailure BindFailureOf(int errorCode);
// The system's text for an error code.
std::string SocketErrorText(int errorCode);

// A datagram sent earlier that the machine it went to refused: nothing was listening on its port.
struct Refusal {
  Ipv4Address to;        // where it was sent
  std::string payload;   // as much of it as the refusal quotes
};

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket() { Close(); }
  UdpSocket(UdpSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // A new IPv4 datagram socket (protocol UDP), closing any held before; false when none was made.
  bool Open();
  bool IsOpen() const { return fd_ >= 0; }
  int Number() const { return fd_; }   // the socket's descriptor, -1 when closed
  void Close();

  // 0 on success, -1 on failure (also when the socket is closed).
  int Bind(const Ipv4Address& local);
  // Non-blocking mode; 0 on success, -1 on failure.
  int SetNonBlocking();
  // The bytes sent, or -1 (errorCode() tells why). A refusal of an earlier datagram that the
  // system reports in place of this send does not keep it from going.
  int SendTo(std::string_view bytes, const Ipv4Address& to);
  // Asks the system to keep the refusals of datagrams this socket sends (a port nothing listens
  // on); false when it cannot.
  bool WatchRefusals();
  // The refusals kept since the last call, oldest first.
  std::vector<Refusal> TakeRefusals();
  // One waiting datagram into buffer (cut to its size): the datagram's length, or -1 when none
  // waits or the receive failed (errorCode() tells which). from gets the sender when given.
  int Receive(std::span<char> buffer, Ipv4Address* from = nullptr);
  // The port the socket is bound to, in host order; 0 when not bound.
  int LocalPort() const;
  // errno of the last failed call of this socket; 0 when the last call succeeded.
  int errorCode() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace platform

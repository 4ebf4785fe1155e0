#include "devices/udp_link.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace devices {

// The link and the upload arrive with the devices.
void DoUDP(Ai&) {}
void FTPUpload(Ai&) {}
void UDPHostSetUp(Ai&) {}

void UDPCloseDown(Ai& ai) {
  ai.shell.EventCount[115] += 1;
  auto& d = ai.devices;
  if (d.UDPTXSocket >= 0) ::close(d.UDPTXSocket);
  d.UDPTXSocket = -1;
}

int UDPSendPacket(Ai& ai, std::string_view packet) {
  const auto& d = ai.devices;
  if (d.UDPTXSocket < 0) return -1;
  sockaddr_in to{};
  static_assert(sizeof(to) == sizeof(d.UDPAddr));
  std::memcpy(&to, d.UDPAddr.data(), sizeof(to));
  const ssize_t sent = ::sendto(d.UDPTXSocket, packet.data(), packet.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&to), sizeof(to));
  return sent < 0 ? -1 : int(sent);
}

void RecvIt(Ai&) {}

}  // namespace devices

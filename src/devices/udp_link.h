// The UDP link between instances: the set-up that DoUDP runs one step per call, the close-down,
// the host and own-address look-up, and the keyword commands that restart the link or change its
// addresses. Sending is in udp_send.h, receiving in udp_receive.h.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

// One step of the link: the program-message sender, the next set-up step, sending the waiting
// text and receiving.
void DoUDP(Ai& ai);
// Set-up steps 1 (start), 2 (make the two sockets) and 3 (bind and go non-blocking).
void UDPStartUp(Ai& ai);
void UDPCreate(Ai& ai);
void UDPBindIt(Ai& ai);
// Counts the close (EventCount 115) and closes both sockets; UDPState is left as it is.
void UDPCloseDown(Ai& ai);
// Sends one text packet as one datagram from UDPTXSocket to UDPAddr: the bytes sent, or -1 when
// the link is not up, the peer has no address, or the send failed.
int UDPSendPacket(Ai& ai, std::string_view packet);
// Looks up the peer's name and this machine's address; under "Auto RX" adopts that address.
void UDPHostSetUp(Ai& ai);
// The machine's name, or "Unknown" when it cannot be read.
std::string GetLocalHostName(Ai& ai);
// The first IPv4 address of a host in dotted form; empty when the name is empty or not found.
std::string GetHostIP(Ai& ai, std::string_view hostName);

// Keyword commands of the link, run with the keyword registers of the running command.
void UDPRestart(Ai& ai);    // "udprestart", "restartudp"
void IPRXAuto(Ai& ai);      // "iprxauto"
void IPAutoRXOn(Ai& ai);    // "ipautorxon"
void IPAutoRXOff(Ai& ai);   // "ipautorxoff"
void IPRXToFile(Ai& ai);    // "iprxtofile"
void HostToIP(Ai& ai);      // "hosttoip"
void SendToIP(Ai& ai);      // "sendtoip"

}  // namespace devices

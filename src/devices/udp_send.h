// Sending UDP text packets: SendIt builds one packet from a send cell (809 unless a keyword chose
// another) and sends it to the peer.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace devices {

inline constexpr int kUDPSendCell = 809;

// Builds the next packet from cell SendCell and sends it.
void SendIt(Ai& ai);
// Sends a packet kept after a failed send (the link has been set up again since).
void SendPendingPacket(Ai& ai);
// Sends one datagram to the peer when the link is up: the bytes sent, or -1 (closed link, no peer
// address, or a failed send).
int SendPacket(Ai& ai, std::string_view packet);

// Keyword commands.
void UDPF8F9Send(Ai& ai);        // "udpf8f9send"
void UDPF8F9SendForce(Ai& ai);   // "udpf8f9sendforce"
void SwopVarUDP(Ai& ai);         // "swopvarudp"

}  // namespace devices

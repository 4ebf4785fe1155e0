// Sending UDP text packets: SendIt builds one packet from a send cell (809 unless a keyword chose
// another) and sends it to the peer.
#pragma once

#include <string>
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
// Shows how the send of flightdata went (UDPStatusText) on the status line and in the log:
// "UDP: TX:    " + the packet + " " + UDPStatusText. UDPTXStatus holds the line's first part.
void ShowSend(Ai& ai);
// lead + packet (leading blanks dropped) + after, within one status line: a packet too long for it
// is shown with its payload cut short ("..."), its tail from " pw:" on whole.
std::string PacketLine(std::string_view lead, std::string_view packet, std::string_view after);
// Shows that what was to be sent was not, because the link is not up yet.
void SayLinkNotUp(Ai& ai, std::string_view what);
// While a failed set-up step keeps the link down, the reply or input waiting to be sent (and a
// packet kept from a failed send) is dropped with a status line: sent after the next reset it
// would reach the peer as if it were new.
void DropWaitingSends(Ai& ai);

// Keyword commands.
void UDPF8F9Send(Ai& ai);        // "udpf8f9send"
void UDPF8F9SendForce(Ai& ai);   // "udpf8f9sendforce"
void SwopVarUDP(Ai& ai);         // "swopvarudp"

}  // namespace devices

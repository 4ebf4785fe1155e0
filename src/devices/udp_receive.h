// The one receiving step of the Ai's links: a waiting program message, or one datagram of the UDP
// link (an image packet or a text packet), and what an accepted text packet asks for.
#pragma once

#include "core/ai.h"

namespace devices {

inline constexpr int kLastUDPTextCell = 1111;
inline constexpr int kIncomingMessageCell = 1506;
inline constexpr int kWebCookieCell = 1621;
inline constexpr int kICSActOnIDCell = 1743;
inline constexpr std::size_t kICSBufferSize = 39500;
inline constexpr std::size_t kMaxDatagram = 39400;

// Handles one program message or one datagram.
void RecvIt(Ai& ai);
// Shows the put-in text in the input box and makes it the next direct input.
void PutInInputBox(Ai& ai);

// Keyword commands.
void NNEOnUDPOn(Ai& ai);    // "nneonudpon"
void NNEOnUDPOff(Ai& ai);   // "nneonudpoff"

}  // namespace devices

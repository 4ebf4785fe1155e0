// The UDP link between instances and the window-message channel.
#pragma once

#include <string_view>

#include "core/ai.h"

namespace devices {

// One step of the link: set-up, sending of pending text and receiving.
void DoUDP(Ai& ai);
// Uploads the output file by FTP with the account of cell 927.
void FTPUpload(Ai& ai);
// Counts the close (EventCount 115) and closes the link's sockets; UDPState is left as it is.
void UDPCloseDown(Ai& ai);
// Finds the local address (Auto RX) and sets the link up for it.
void UDPHostSetUp(Ai& ai);

// Sends one text packet as one datagram from UDPTXSocket to UDPAddr. The bytes sent, or -1 when
// there is no send socket or the socket reports an error.
int UDPSendPacket(Ai& ai, std::string_view packet);

// Takes a text received through window messages.
void RecvIt(Ai& ai);

}  // namespace devices

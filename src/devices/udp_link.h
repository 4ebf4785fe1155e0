// The UDP link between instances and the window-message channel.
#pragma once

#include "core/ai.h"

namespace devices {

// One step of the link: set-up, sending of pending text and receiving.
void DoUDP(Ai& ai);
// Uploads the output file by FTP with the account of cell 927.
void FTPUpload(Ai& ai);
// Closes the link's sockets.
void UDPCloseDown(Ai& ai);
// Finds the local address (Auto RX) and sets the link up for it.
void UDPHostSetUp(Ai& ai);

// Takes a text received through window messages.
void RecvIt(Ai& ai);

}  // namespace devices

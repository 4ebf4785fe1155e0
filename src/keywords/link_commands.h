// Keyword commands of the link between instances and to other programs: UDP set-up and sending,
// cell activation on receive, window messages, FTP upload and the Internet connection.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include "core/ai.h"

namespace keywords {

// "hosttoip": address of the host named in f10 into f8 of the keyword cell.
void KwHostToIP(Ai& ai);
// "ipautorxon": "Auto RX" switch on.
void KwIPAutoRXOn(Ai& ai);
// "ipautorxoff": "Auto RX" switch off.
void KwIPAutoRXOff(Ai& ai);
// "nneonudpon": cell activation on UDP receive on.
void KwNNEOnUDPOn(Ai& ai);
// "nneonudpoff": cell activation on UDP receive off.
void KwNNEOnUDPOff(Ai& ai);
// "udprestart": restart the UDP link.
void KwUDPRestart(Ai& ai);
// "iprxtofile": write the local address to file f9.
void KwIPRXToFile(Ai& ai);
// "restartudp": restart the UDP link.
void KwRestartUDP(Ai& ai);
// "iprxauto": restart the UDP link with "Auto RX" on.
void KwIPRXAuto(Ai& ai);
// "ftp": FTP upload with the keyword cell's account.
void KwFTP(Ai& ai);
// "udpf8f9send": make the keyword cell the UDP send cell.
void KwUDPF8F9Send(Ai& ai);
// "udpf8f9sendforce": make the keyword cell the UDP send cell and send at once.
void KwUDPF8F9SendForce(Ai& ai);
// "doesconnectionexist": Internet connection test: the reply is f10 when connected, else f11.
void KwDoesConnectionExist(Ai& ai);
// "aiw3": create the tooltips window.
void KwAiW3(Ai& ai);
// "doeswindowexist": window test: the reply is f10 when a window titled f9 exists, else f11.
void KwDoesWindowExist(Ai& ai);
// "closewindow": close the window titled f9.
void KwCloseWindow(Ai& ai);
// "connecttointernet": connect to the Internet when not connected.
void KwConnectToInternet(Ai& ai);
// "disconnectfrominternet": hang up the Internet connection when connected.
void KwDisconnectFromInternet(Ai& ai);
// "sendordertowindow": close a window by title.
void KwSendOrderToWindow(Ai& ai);
// "sendmessagetowindow": send a text to the window titled f9.
void KwSendMessageToWindow(Ai& ai);
// "messagetowindow": send a text to the window titled f9.
void KwMessageToWindow(Ai& ai);
// "sendtoip": new peer address f10 for the UDP link.
void KwSendToIP(Ai& ai);
// "swopvarudp": counts event 78 only.
void KwSwopVarUDP(Ai& ai);

}  // namespace keywords

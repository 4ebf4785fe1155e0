#include "keywords/link_commands.h"

#include "keywords/keyword_table.h"

namespace keywords {

void KwHostToIP(Ai& ai) { CommandNotBuilt(ai, "hosttoip"); }
void KwIPAutoRXOn(Ai& ai) { CommandNotBuilt(ai, "ipautorxon"); }
void KwIPAutoRXOff(Ai& ai) { CommandNotBuilt(ai, "ipautorxoff"); }
void KwNNEOnUDPOn(Ai& ai) { CommandNotBuilt(ai, "nneonudpon"); }
void KwNNEOnUDPOff(Ai& ai) { CommandNotBuilt(ai, "nneonudpoff"); }
void KwUDPRestart(Ai& ai) { CommandNotBuilt(ai, "udprestart"); }
void KwIPRXToFile(Ai& ai) { CommandNotBuilt(ai, "iprxtofile"); }
void KwRestartUDP(Ai& ai) { CommandNotBuilt(ai, "restartudp"); }
void KwIPRXAuto(Ai& ai) { CommandNotBuilt(ai, "iprxauto"); }
void KwFTP(Ai& ai) { CommandNotBuilt(ai, "ftp"); }
void KwUDPF8F9Send(Ai& ai) { CommandNotBuilt(ai, "udpf8f9send"); }
void KwUDPF8F9SendForce(Ai& ai) { CommandNotBuilt(ai, "udpf8f9sendforce"); }
void KwDoesConnectionExist(Ai& ai) { CommandNotBuilt(ai, "doesconnectionexist"); }
void KwAiW3(Ai& ai) { CommandNotBuilt(ai, "aiw3"); }
void KwDoesWindowExist(Ai& ai) { CommandNotBuilt(ai, "doeswindowexist"); }
void KwCloseWindow(Ai& ai) { CommandNotBuilt(ai, "closewindow"); }
void KwConnectToInternet(Ai& ai) { CommandNotBuilt(ai, "connecttointernet"); }
void KwDisconnectFromInternet(Ai& ai) { CommandNotBuilt(ai, "disconnectfrominternet"); }
void KwSendOrderToWindow(Ai& ai) { CommandNotBuilt(ai, "sendordertowindow"); }
void KwSendMessageToWindow(Ai& ai) { CommandNotBuilt(ai, "sendmessagetowindow"); }
void KwMessageToWindow(Ai& ai) { CommandNotBuilt(ai, "messagetowindow"); }
void KwSendToIP(Ai& ai) { CommandNotBuilt(ai, "sendtoip"); }
void KwSwopVarUDP(Ai& ai) { CommandNotBuilt(ai, "swopvarudp"); }

}  // namespace keywords

#include "keywords/link_commands.h"

#include "devices/ftp_upload.h"
#include "devices/udp_link.h"
#include "devices/udp_receive.h"
#include "devices/udp_send.h"
#include "devices/window_message.h"

namespace keywords {

// The link's own routines read the keyword registers themselves; "udpf8f9sendforce" and
// "swopvarudp" empty CreateAReply there, which ends the walk for them. "aiw3" builds a shell
// window, so it is defined in the shell (shell/shell_keyword_commands.cpp).
void KwHostToIP(Ai& ai) { devices::HostToIP(ai); }
void KwIPAutoRXOn(Ai& ai) { devices::IPAutoRXOn(ai); }
void KwIPAutoRXOff(Ai& ai) { devices::IPAutoRXOff(ai); }
void KwNNEOnUDPOn(Ai& ai) { devices::NNEOnUDPOn(ai); }
void KwNNEOnUDPOff(Ai& ai) { devices::NNEOnUDPOff(ai); }
void KwUDPRestart(Ai& ai) { devices::UDPRestart(ai); }
void KwIPRXToFile(Ai& ai) { devices::IPRXToFile(ai); }
void KwRestartUDP(Ai& ai) { devices::UDPRestart(ai); }
void KwIPRXAuto(Ai& ai) { devices::IPRXAuto(ai); }
void KwFTP(Ai& ai) { devices::FTPCommand(ai); }
void KwUDPF8F9Send(Ai& ai) { devices::UDPF8F9Send(ai); }
void KwUDPF8F9SendForce(Ai& ai) { devices::UDPF8F9SendForce(ai); }
void KwDoesConnectionExist(Ai& ai) { devices::DoesConnectionExist(ai); }
void KwDoesWindowExist(Ai& ai) { devices::DoesWindowExist(ai); }
void KwCloseWindow(Ai& ai) { devices::CloseWindow(ai); }
void KwConnectToInternet(Ai& ai) { devices::ConnectToInternet(ai); }
void KwDisconnectFromInternet(Ai& ai) { devices::DisconnectFromInternet(ai); }
void KwSendOrderToWindow(Ai& ai) { devices::SendOrderToWindow(ai); }
void KwSendMessageToWindow(Ai& ai) { devices::MessageToWindow(ai); }
void KwMessageToWindow(Ai& ai) { devices::MessageToWindow(ai); }
void KwSendToIP(Ai& ai) { devices::SendToIP(ai); }
void KwSwopVarUDP(Ai& ai) { devices::SwopVarUDP(ai); }

}  // namespace keywords

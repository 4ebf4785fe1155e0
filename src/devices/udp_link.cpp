#include "devices/udp_link.h"

namespace devices {

// The link and the upload arrive with the devices.
void DoUDP(Ai&) {}
void FTPUpload(Ai&) {}
void UDPCloseDown(Ai&) {}
void UDPHostSetUp(Ai&) {}

void RecvIt(Ai&) {}

}  // namespace devices

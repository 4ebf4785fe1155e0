// Started Ais linked over real UDP sockets on loopback addresses (127.0.0.1, .2, .3 share one
// free port, as two machines would), driven one DoUDP call at a time.
#pragma once

#include <string>

#include "brain/brain_file.h"
#include "core/text.h"
#include "devices/udp_link.h"
#include "platform/udp_socket.h"
#include "shell/running_ai.h"

// A port free on 127.0.0.1 to 127.0.0.3.
inline int FreeLinkPort() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    platform::UdpSocket first;
    // Port 0 asks the system to pick a free port, and LocalPort then tells which one it gave.
    if (!first.Open() || first.Bind(platform::MakeIpv4Address(*platform::ParseDottedIPv4("127.0.0.1"), 0)) != 0) continue;
    const int port = first.LocalPort();
    bool free = true;
    for (const char* ip : {"127.0.0.2", "127.0.0.3"}) {
      platform::UdpSocket other;
      // Once an address refuses the port, free stays false and the && skips the remaining opens
      // and binds.
      free = free && other.Open() && other.Bind(platform::MakeIpv4Address(*platform::ParseDottedIPv4(ip), port)) == 0;
    }
    if (free) return port;
  }
  // Zero means that no attempt found a shared port, so a test must check for it before linking
  // peers.
  return 0;
}

struct LinkPeer {
  // Declared before ai, because members are initialised in this order and ai refers into t.
  TestAi t;
  Ai& ai;

  LinkPeer(const std::string& localIP, const std::string& peerIP, int port, const std::string& mode = "o-o")
      : ai(t.ai()) {
    StartAi(t);
    auto& sh = ai.shell;
    sh.UDPOn = sh.UDPSendOn = sh.UDPReceiveOn = 1;
    sh.UDPRXPassword = sh.UDPTXPassword = "secret";
    sh.UDPTXIP = peerIP;
    sh.UDPPortText = ai_text::NumText(port);
    sh.UDPLocalIP = localIP;
    sh.Firewall = 0;
    ai.devices.UDPState = -1;
    SetMode(mode);
  }

  void SetMode(const std::string& mode) {
    // The cell is read, changed in one field and put back, so its other fields keep their values.
    brain::BrainCell cell = t.Cell(809);
    cell.Translation9 = mode;
    t.PutCell(809, cell);
  }

  void Steps(int n) {
    for (int k = 0; k < n; ++k) devices::DoUDP(ai);
  }

  bool SawStatus(const std::string& part) {
    for (const auto& line : t.StatusLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

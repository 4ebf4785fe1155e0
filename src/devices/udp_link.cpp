#include "devices/udp_link.h"

#include <algorithm>

#include "brain/brain_file.h"
#include "devices/udp_receive.h"
#include "devices/text_packet.h"
#include "devices/udp_send.h"
#include "devices/window_message.h"
#include "core/settings_records.h"
#include "core/status_line.h"
#include "core/text.h"
#include "core/text_file.h"
#include "core/named_file.h"

namespace devices {

using ai_text::NumText;

namespace {

constexpr int kLocalIPRecord = 43;
constexpr int kAutoRX = 13;

void Say(Ai& ai, std::string text) {
  ai.shell.ScroleWords = std::move(text);
  Scrole(ai);
}

// The number read from the start of a text is 0 for a host name (or an empty text).
bool IsHostName(std::string_view peer) { return ai_text::Val(peer) == 0; }

// Starting values of a (re)start: the peer and port from the settings.
void TakePeerFromSettings(Ai& ai) {
  ai.devices.UDPDestIP = ai.shell.UDPTXIP;
  ai.devices.UDPPort = ai_text::ValInt(ai.shell.UDPPortText);
}

// The address to suggest to an Ai whose receive address is taken: the next loopback address after
// its own (127.0.0.1 gives 127.0.0.2, as two Ais on one machine are set up), else 127.0.0.2.
std::string OtherReceiveAddress(std::string_view taken) {
  const auto address = platform::ParseDottedIPv4(taken);
  const std::string dotted = address ? platform::DottedIPv4(*address) : std::string();
  const std::size_t lastDot = dotted.rfind('.');
  if (!dotted.starts_with("127.") || lastDot == std::string::npos) return "127.0.0.2";
  const int last = ai_text::ValInt(std::string_view(dotted).substr(lastDot + 1));
  return dotted.substr(0, lastDot + 1) + std::to_string(last >= 254 ? 1 : last + 1);
}

// What a failed bind means and what to do about it, as a status line.
void SayBindFailure(Ai& ai, bool dotted, int errorCode) {
  const std::string& ip = ai.shell.UDPLocalIP;
  const std::string where = ip + " port" + NumText(ai.devices.UDPPort);
  if (!dotted) {
    Say(ai, "UDP: ERROR: the receive address (RX) \"" + ip +
                "\" is no dotted address such as 127.0.0.1: set it in the settings' UDP group, or tick Auto RX");
    return;
  }
  switch (platform::BindFailureOf(errorCode)) {
    case platform::BindFailure::kAddressInUse:
      Say(ai, "UDP: ERROR: cannot receive on " + where + ": another program or Ai receives there; give this Ai " +
                  "another receive address (RX), such as " + OtherReceiveAddress(ip) +
                  ", and the other Ai that address to send to (TX)");
      return;
    case platform::BindFailure::kNotThisMachine:
      Say(ai, "UDP: ERROR: cannot receive on " + where + ": the address is not this machine's; use one of its " +
                  "own addresses (127.0.0.1 to 127.255.255.254 are this machine), or tick Auto RX");
      return;
    case platform::BindFailure::kNeedsPrivilege:
      Say(ai, "UDP: ERROR: cannot receive on " + where + ": ports below 1024 need administrator rights; use " +
                  "a port from 1024 up, the same on both Ais");
      return;
    case platform::BindFailure::kOther:
      Say(ai, "UDP: ERROR: cannot receive on " + where + ": " + platform::SocketErrorText(errorCode));
      return;
  }
}

// Packets sent earlier that the peer's machine refused because nothing listened on the port: the
// other Ai's link was not up yet (it sets up over its first ticks), or it does not run.
void SayRefusedPackets(Ai& ai) {
  auto& d = ai.devices;
  if (d.UDPErrorSkip != 0 || !d.UDPTXSocket.IsOpen()) return;
  for (const platform::Refusal& r : d.UDPTXSocket.TakeRefusals()) {
    const std::string_view payload(r.payload.data(), std::min(r.payload.find('\0'), r.payload.size()));
    ai.shell.ScroleWords = PacketLine("UDP: TX:    nobody received it at " + platform::DottedIPv4(r.to.address) +
                                          " port" + NumText(platform::PortOf(r.to)) +
                                          " (the other Ai's link is not up yet, or it is not running): ",
                                      ai_text::Trim(HidePacketPassword(payload)), "");
    ai.shell.LogFields[4] = ai.shell.ScroleWords;
    Scrole(ai);
  }
}

}  // namespace

void DoUDP(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  DoWindowMessage(ai);
  if (sh.UDPOn != 1) return;

  if (d.UDPState == -1) {
    Say(ai, "UDP: CLOSE: reset restart UDP...");
    Trace(ai, "UDP UDPErrorSkip:" + NumText(d.UDPErrorSkip));
    if (d.UDPErrorSkip == 0) UDPCloseDown(ai);
    TakePeerFromSettings(ai);
    d.UDPState = 0;
  }
  d.UDPStatusText.clear();

  // The set-up steps run one per call. A step that failed closed the link (UDPErrorSkip 1): the
  // later steps then wait for the next reset instead of working on closed sockets.
  ++d.UDPState;
  if (d.UDPState == 1) UDPStartUp(ai);
  else if (d.UDPState == 2 && d.UDPErrorSkip == 0) UDPCreate(ai);
  else if (d.UDPState == 3 && d.UDPErrorSkip == 0) UDPBindIt(ai);

  SayRefusedPackets(ai);
  // Nothing is sent on a link that a failed step closed, and what waits then is dropped; a failed
  // send asked for a reset.
  if (sh.UDPSendOn == 1 && d.UDPState > 4) {
    brain::WriteHeldCells(ai);   // a peer learns of nothing the store does not hold yet
    if (d.UDPErrorSkip != 0)
      DropWaitingSends(ai);
    else if (!d.UDPPendingPacket.empty())
      SendPendingPacket(ai);
    else if (!d.UDPOut.empty() || !d.UDPInputOut.empty())
      SendIt(ai);
  }
  if (d.UDPState > 5) {
    d.UDPState = 6;
    RecvIt(ai);
  }
  d.UDPStatusText.clear();
  d.UDPTXStatus.clear();
}

void UDPStartUp(Ai& ai) {
  auto& d = ai.devices;
  d.UDPErrorSkip = 0;
  Trace(ai, "UDP StartUp");
  ++ai.shell.EventCount[105];
  d.UDPStatusText = "Start Winsock2...";
  // The socket calls need no start-up of their own here; the link is open from now until
  // UDPCloseDown.
  d.LinkStarted = true;
  Notifications(ai, d.UDPStatusText);
  if (ai.shell.Switches[kAutoRX] == 1) UDPHostSetUp(ai);
}

void UDPCreate(Ai& ai) {
  auto& d = ai.devices;
  Trace(ai, "UDP Create");
  ++ai.shell.EventCount[106];
  d.UDPTXStatus = "UDP: TX:    Make TX socket OK";
  if (d.UDPTXSocket.Open()) {
    d.UDPTXSocket.WatchRefusals();   // a packet nobody receives is told of (SayRefusedPackets)
  } else {
    d.UDPStatusText = "UDP: TX:    Make TX INVALID SOCKET";
    UDPCloseDown(ai);
    d.UDPErrorSkip = 1;
  }
  Notifications(ai, d.UDPErrorSkip == 1 ? d.UDPStatusText : d.UDPTXStatus);
  d.UDPRXStatus = "UDP: RX:    Make RX socket OK";
  if (!d.UDPRXSocket.Open()) {
    d.UDPStatusText = "UDP: RX:    Make RX INVALID SOCKET";
    UDPCloseDown(ai);
    d.UDPErrorSkip = 1;
  }
  Notifications(ai, d.UDPErrorSkip == 1 ? d.UDPStatusText : d.UDPRXStatus);
}

void UDPBindIt(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  Trace(ai, "UDP BindIt");
  ++sh.EventCount[107];
  if (IsHostName(sh.UDPTXIP) && !d.HostIP.empty()) d.UDPDestIP = d.HostIP;

  const auto local = platform::ParseDottedIPv4(sh.UDPLocalIP);
  const auto dest = platform::ParseDottedIPv4(d.UDPDestIP);
  d.UDPLocalAddr = platform::MakeIpv4Address(local.value_or(0), d.UDPPort);
  d.UDPAddr = platform::MakeIpv4Address(dest.value_or(0), d.UDPPort);
  d.UDPAddrValid = dest.has_value() && d.UDPPort > 0 && d.UDPPort < 65536;

  d.UDPStatusText = "binding sockets...";
  d.UDPResult = local ? d.UDPRXSocket.Bind(d.UDPLocalAddr) : -1;
  d.UDPStatusText = "S Socket =" + NumText(d.UDPRXSocket.Number());
  if (d.UDPResult != 0) {
    d.UDPStatusText = "UDP: ERROR: BindIt INVALID SOCKET";
    Say(ai, d.UDPStatusText);
    SayBindFailure(ai, local.has_value(), d.UDPRXSocket.errorCode());
    UDPCloseDown(ai);
    d.UDPErrorSkip = 1;
  }
  Notifications(ai, d.UDPStatusText);
  if (d.UDPErrorSkip == 0 && !d.UDPAddrValid)
    Say(ai, "UDP: ERROR: no address for the peer " + sh.UDPTXIP + ", nothing is sent");

  // After a failed bind the sockets are closed: the results below then tell so.

  d.UDPError = d.UDPRXSocket.SetNonBlocking();
  const int txResult = d.UDPTXSocket.SetNonBlocking();
  d.UDPResult = d.UDPTXSocket.errorCode();
  d.UDPStatusText = "UDP: INFO:  server:" + NumText(d.UDPError) + " client:" + NumText(txResult) + " general:" +
                    NumText(d.UDPResult) + " socket:" + NumText(d.UDPRXSocket.Number());
  Say(ai, d.UDPStatusText);
  sh.LogFields[4] = d.UDPStatusText;
  Notifications(ai, d.UDPStatusText);
}

void UDPCloseDown(Ai& ai) {
  auto& d = ai.devices;
  Trace(ai, "UDP CloseDown");
  ++ai.shell.EventCount[115];
  d.UDPRXSocket.Close();
  d.UDPTXSocket.Close();
  d.LinkStarted = false;
}

int UDPSendPacket(Ai& ai, std::string_view packet) { return SendPacket(ai, packet); }

std::string GetLocalHostName(Ai& ai) {
  const std::string name = ai.platform.HostName();
  return name.empty() ? std::string("Unknown") : name;
}

std::string GetHostIP(Ai& ai, std::string_view hostName) {
  if (hostName.empty()) return "";
  const std::string ip = ai.platform.LookUpIPv4(hostName);
  if (!ip.empty()) ai.shell.ScroleWords = "KEY:        hostname: " + std::string(hostName) + " ip: " + ip;
  return ip;
}

void UDPHostSetUp(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  const bool lookUp = sh.UDPOn == 1 && d.UDPErrorSkip == 0;
  if (lookUp) {
    if (!IsHostName(sh.UDPTXIP)) {
      d.HostIP.clear();
    } else {
      d.UDPDestIP = d.HostIP;
      d.HostIP = ai.platform.LookUpIPv4(sh.UDPTXIP);
      sh.ScroleWords = d.HostIP.empty() ? std::string("UDP: INFO:  host not found")
                                        : "UDP: INFO:  host: " + sh.UDPTXIP + ", ip: " + d.HostIP;
      Scrole(ai);
    }
    d.LocalHostName = GetLocalHostName(ai);
    d.LocalHostIP = ai.platform.LookUpIPv4(d.LocalHostName);
    Say(ai, "UDP: INFO:  name: " + d.LocalHostName + ", local IP: " + d.LocalHostIP + ", RX IP: " + sh.UDPLocalIP +
                ", TX IP: " + sh.UDPTXIP);
  }
  if (sh.Switches[kAutoRX] == 1) {
    sh.ScroleWords = "UDP: AUTO:  ";
    if (lookUp && d.LocalHostIP.empty()) {
      // The own name did not resolve just now: the receive address stays as it is. Without a
      // look-up the address found last time counts, an empty one before the first look-up.
      sh.ScroleWords += "local IP not found, no change made";
    } else if (sh.UDPLocalIP != d.LocalHostIP) {
      sh.ScroleWords += "RX IP changed to: " + d.LocalHostIP;
      d.UDPState = -1;
      sh.UDPLocalIP = d.LocalHostIP;
      if (auto file = core::SettingsFile::OpenForWriting(core::SettingsFilePath(ai))) {
        core::SettingsRecord record = file->Read(kLocalIPRecord);
        record.SetText(sh.UDPLocalIP);
        file->Write(kLocalIPRecord, record);
      }
    } else {
      sh.ScroleWords += "RX and local IP same no change made";
    }
    Scrole(ai);
  }
  if (brain::ReadCell(ai, kUDPSendCell)) {
    ai.brain.NNExpandedFields.Translation8 = sh.UDPLocalIP;
    brain::WriteCell(ai, kUDPSendCell);
  }
}

// ---- keyword commands ----

void UDPRestart(Ai& ai) { ai.devices.UDPState = -1; }

void IPRXAuto(Ai& ai) {
  ai.devices.UDPState = -1;
  ai.shell.Switches[kAutoRX] = 1;
}

void IPAutoRXOn(Ai& ai) { ai.shell.Switches[kAutoRX] = 1; }
void IPAutoRXOff(Ai& ai) { ai.shell.Switches[kAutoRX] = 0; }

void IPRXToFile(Ai& ai) {
  const std::string& name = ai.keywords.KeywordFileParam;
  if (name.empty()) return;
  core::WriteNamedLines(ai, FieldPath(ai, name), name, "iprxtofile", {ai.shell.UDPLocalIP});
}

void HostToIP(Ai& ai) {
  const int cell = ai.keywords.KeywordCellNumber;
  const std::string ip = GetHostIP(ai, ai.keywords.KeywordF10);
  if (!brain::ReadCell(ai, cell)) return;
  ai.brain.NNExpandedFields.Translation8 = ip;
  brain::WriteCell(ai, cell);
}

void SendToIP(Ai& ai) {
  auto& d = ai.devices;
  brain::ReadCell(ai, ai.keywords.KeywordCellNumber);
  Say(ai, "UDP:        new send to ip number: " + ai.keywords.KeywordF10 + " ");
  ai.shell.UDPTXIP = ai.keywords.KeywordF10;
  d.UDPState = 0;
  UDPCloseDown(ai);
  d.UDPErrorSkip = 0;
  TakePeerFromSettings(ai);
}

}  // namespace devices

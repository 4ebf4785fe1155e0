#include "devices/udp_send.h"

#include <utility>

#include "brain/brain_file.h"
#include "devices/text_packet.h"
#include "devices/udp_link.h"
#include "core/status_line.h"
#include "core/text.h"

namespace devices {

using ai_text::NumText;

namespace {

std::string TrimLeft(std::string_view t) {
  const std::size_t s = t.find_first_not_of(' ');
  return s == std::string_view::npos ? std::string() : std::string(t.substr(s));
}

std::string TrimRight(std::string_view t) {
  const std::size_t e = t.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

// Whether text is what the peer it would go to sent here (and this Ai said or took as input): a
// text sent back unchanged would go to and fro between two linked Ais for ever. The note belongs to
// one exchange: the first text this Ai's send mode sends after the receive uses it up, whether it
// matches or not, so a later reply or input of the same words goes out as any other.
bool BackToItsSender(Ai& ai, std::string_view text) {
  auto& d = ai.devices;
  if (d.UDPEchoText.empty()) return false;
  const std::string note = std::exchange(d.UDPEchoText, std::string());
  if (ai_text::Trim(text) != note) return false;
  const bool sameSender = d.UDPEchoFrom == d.UDPAddr.address || d.UDPEchoIP == platform::DottedIPv4(d.UDPAddr.address);
  if (!sameSender) return false;
  Trace(ai, "UDP TX: not sent back to the peer it came from: " + note);
  return true;
}

bool LinkUp(const Ai& ai) {
  const auto& d = ai.devices;
  return d.UDPErrorSkip == 0 && d.UDPTXSocket.IsOpen();
}

// Whether the link is set up to send: its sockets are made and bound, and no step failed.
bool LinkReady(const Ai& ai) { return ai.devices.UDPErrorSkip == 0 && ai.devices.UDPState >= 3; }

// Sends flightdata and reports as a status line. A failed send keeps the packet and asks for the
// link to be set up again; it is sent once the link is back.
void Transmit(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  Trace(ai, "flightdata: " + HidePacketPassword(d.flightdata) + " inet_addr: " + std::to_string(d.UDPAddr.address));
  d.UDPOut.clear();
  if (!LinkReady(ai)) {
    SayLinkNotUp(ai, d.flightdata);
    return;
  }
  if (!d.UDPAddrValid && LinkUp(ai)) {
    sh.ScroleWords = "UDP: TX:    no address for the peer " + sh.UDPTXIP + ", packet not sent";
    Scrole(ai);
    return;
  }
  d.UDPResult = SendPacket(ai, d.flightdata);
  d.UDPStatusText = "packet length =" + NumText(d.UDPResult) + " Bytes ";
  if (d.UDPResult < 0) {
    ++sh.EventCount[110];
    d.UDPStatusText = "UDP: TX:    INVALID SOCKET";
    d.UDPPendingPacket = d.flightdata;
    if (d.UDPErrorSkip == 0) {
      UDPCloseDown(ai);
      d.UDPErrorSkip = 1;
      d.UDPState = -1;
    }
  } else {
    d.UDPPendingPacket.clear();
  }
  ShowSend(ai);
}

}  // namespace

std::string PacketLine(std::string_view lead, std::string_view packet, std::string_view after) {
  std::string shown = TrimLeft(packet);
  const std::size_t used = lead.size() + after.size();
  const std::size_t room = used < core::kMaxStatusLine ? core::kMaxStatusLine - used : 0;
  if (shown.size() > room) {
    constexpr std::string_view kCut = "...";
    const std::size_t pw = shown.find(" pw:");
    const std::string tail = pw == std::string::npos ? std::string() : shown.substr(pw);
    if (room >= tail.size() + kCut.size())
      shown = shown.substr(0, room - tail.size() - kCut.size()) + std::string(kCut) + tail;
    else
      shown = room >= kCut.size() ? shown.substr(0, room - kCut.size()) + std::string(kCut) : std::string();
  }
  std::string line(lead);
  return line.append(shown).append(after);
}

void ShowSend(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  d.UDPTXStatus = "UDP: TX:    " + TrimLeft(d.flightdata);
  // The status line hides the password after its length test.
  sh.ScroleWords = PacketLine("UDP: TX:    ", d.flightdata, " " + d.UDPStatusText);
  sh.LogFields[4] = core::HideSecrets(sh.ScroleWords);
  Scrole(ai);
}

void SayLinkNotUp(Ai& ai, std::string_view what) {
  ai.shell.ScroleWords = PacketLine("UDP: TX:    link not up yet, not sent: ", what, "");
  ai.shell.LogFields[4] = core::HideSecrets(ai.shell.ScroleWords);
  Scrole(ai);
}

void DropWaitingSends(Ai& ai) {
  auto& d = ai.devices;
  if (d.UDPOut.empty() && d.UDPInputOut.empty() && d.UDPPendingPacket.empty()) return;
  std::string mode;
  if (brain::ReadCell(ai, d.SendCell < 2 ? kUDPSendCell : d.SendCell)) mode = ai.brain.NNExpandedFields.Translation9.str();
  // What the send mode would have sent, else a packet kept from a failed send.
  std::string waiting = mode.starts_with("i-") ? d.UDPInputOut : mode.starts_with("o-") ? d.UDPOut : std::string();
  if (ai_text::Trim(waiting).empty()) waiting = d.UDPPendingPacket;
  if (!ai_text::Trim(waiting).empty()) {
    ai.shell.ScroleWords = PacketLine("UDP: TX:    link down after a failed set-up step, not sent: ", waiting, "");
    ai.shell.LogFields[4] = core::HideSecrets(ai.shell.ScroleWords);
    Scrole(ai);
  }
  d.UDPOut.clear();
  d.UDPInputOut.clear();
  d.UDPPendingPacket.clear();
}

int SendPacket(Ai& ai, std::string_view packet) {
  auto& d = ai.devices;
  if (!LinkUp(ai) || !d.UDPAddrValid) return -1;
  return d.UDPTXSocket.SendTo(packet, d.UDPAddr);
}

void SendIt(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  auto& cell = ai.brain.NNExpandedFields;
  d.UDPPacketReady = 0;
  ++sh.EventCount[108];
  sh.MiscVar = TrimRight(d.UDPOut);
  sh.BrainErrorText = TrimLeft(sh.MiscVar);
  d.UDPOut = sh.BrainErrorText;
  ++sh.EventCount[109];
  d.flightdata.clear();
  d.UDPExtraText.clear();

  if (d.SendCell < 2) d.SendCell = kUDPSendCell;
  brain::ReadCell(ai, d.SendCell);
  if (d.SendCell == kUDPSendCell) {
    cell.Translation8 = sh.UDPLocalIP;
    brain::WriteCell(ai, kUDPSendCell);
  }
  d.UDPExtraText = cell.Translation11.str();
  const std::string mode = cell.Translation9.str();
  const auto build = [&](std::string_view payload, std::string_view extra) {
    return BuildTextPacket(payload, extra, sh.UDPTXPassword, mode, sh.UDPLocalIP);
  };

  // A relay asked for by the packet being handled sends UDPOut whatever it holds.
  const bool relay = ai_text::Contains(ai_text::LowerCase(d.UDPRXText), "rxtotx");
  if (mode == "o-o" || mode == "o-i") {
    d.UDPPacketReady = d.UDPOut.empty() ? 0 : 1;
    if (d.UDPPacketReady == 1 && !relay && BackToItsSender(ai, d.UDPOut)) {
      d.UDPPacketReady = 0;
      d.UDPOut.clear();
    }
    d.flightdata = build(d.UDPOut, d.UDPExtraText);
    d.UDPInputOut.clear();
  }
  if (mode == "i-o" || mode == "i-i") {
    d.UDPPacketReady = d.UDPInputOut.empty() || BackToItsSender(ai, d.UDPInputOut) ? 0 : 1;
    d.flightdata = build(d.UDPInputOut, d.UDPExtraText);
    d.UDPInputOut.clear();
  }
  if (mode == "qtf" && !d.QTFQuery.empty()) {
    d.flightdata = build(d.QTFQuery, d.UDPExtraText);
    d.UDPInputOut.clear();
    d.QTFQuery.clear();
    d.UDPPacketReady = 1;
  }
  if (relay) {
    d.UDPPacketReady = d.UDPOut.empty() ? 0 : 1;
    d.flightdata = build(d.UDPOut, d.UDPExtraText);
    d.UDPInputOut.clear();
  }
  if (d.SendCell != kUDPSendCell) {
    std::string payload = cell.Translation8.str();
    if (payload.empty() && !ai.pipeline.ToPrint.empty()) payload = ai.pipeline.ToPrint;
    d.flightdata = build(payload, "");
    d.UDPPacketReady = 1;
  }
  d.SendCell = kUDPSendCell;
  if (d.UDPPacketReady == 0 || d.flightdata.empty()) return;
  Transmit(ai);
}

void SendPendingPacket(Ai& ai) {
  auto& d = ai.devices;
  if (d.UDPPendingPacket.empty()) return;
  d.flightdata = d.UDPPendingPacket;
  const std::string waiting = d.UDPOut;
  Transmit(ai);
  // The reply that waited behind the kept packet goes on the next call.
  if (d.UDPPendingPacket.empty()) d.UDPOut = waiting;
}

// ---- keyword commands ----

void UDPF8F9Send(Ai& ai) { ai.devices.SendCell = ai.keywords.KeywordCellNumber; }

void UDPF8F9SendForce(Ai& ai) {
  ai.devices.SendCell = ai.keywords.KeywordCellNumber;
  ai.devices.UDPSendForce = 1;
  SendIt(ai);
  ai.keywords.CreateAReply.clear();
}

void SwopVarUDP(Ai& ai) {
  ++ai.shell.EventCount[78];
  ai.keywords.CreateAReply.clear();
}

}  // namespace devices

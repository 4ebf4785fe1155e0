#include "devices/udp_receive.h"

#include <algorithm>

#include "brain/brain_file.h"
#include "brain/translation_file.h"
#include "devices/text_packet.h"
#include "devices/udp_link.h"
#include "devices/udp_send.h"
#include "devices/window_message.h"
#include "engine/activation.h"
#include "engine/nine_digit_code.h"
#include "pipeline/say_print.h"
#include "replies/learning_mode.h"
#include "core/put_in_input.h"
#include "core/shell_services.h"
#include "core/status_line.h"
#include "core/text.h"
#include "vision/image_change_packets.h"

namespace devices {

using ai_text::NumText;
using ai_text::Trim;

namespace {

constexpr int kAutoTX = 14;
constexpr int kLMLearning = 11;
constexpr int kDictionaryLookupCell = 931;

std::string TrimLeft(std::string_view t) {
  const std::size_t s = t.find_first_not_of(' ');
  return s == std::string_view::npos ? std::string() : std::string(t.substr(s));
}

void Say(Ai& ai, std::string text) {
  ai.shell.ScroleWords = std::move(text);
  Scrole(ai);
}

// A cell number that outside input may name: 2 to the last cell. Anything else would read the
// header cell or, written to, grow the store.
bool CellInStore(const Ai& ai, int cell) { return cell >= 2 && cell <= ai.brain.BDLastEntry; }

// "ac:" (with "in:" and "na:") from outside: refused while the firewall is on.
void CellRequestFromOutside(Ai& ai, const CellRequest& r, std::string_view statusHead, std::string_view caller,
                            bool codeOnlyAllowed) {
  if (!r.asked || r.cell == 0) return;
  if (ai.shell.Firewall == 1) {
    Say(ai, std::string(statusHead) + "firewall rejected cell activation ac:" + NumText(r.cell));
    return;
  }
  if (!CellInStore(ai, r.cell)) {
    Say(ai, std::string(statusHead) + "no such cell ac:" + NumText(r.cell));
    return;
  }
  if (!r.code.empty()) ai.engine.NNUseThisCode = r.code;
  if (codeOnlyAllowed && r.codeOnly) {
    if (brain::ReadCell(ai, r.cell)) {
      ai.brain.NNExpandedFields.InputCode = ai.engine.NNUseThisCode;
      brain::WriteCell(ai, r.cell);
    }
    return;
  }
  ai.shell.ScroleWords = std::string(statusHead) + "in: " + ai.engine.NNUseThisCode + ", ac:" + NumText(r.cell);
  ai.shell.LogFields[4] = ai.shell.ScroleWords;
  Scrole(ai);
  engine::NNActivateCell(ai, r.cell, caller);
}

void NextProgramMessage(Ai& ai) {
  auto& sh = ai.shell;
  sh.incoming_message = std::move(sh.IncomingMessage2);
  sh.IncomingMessage2.clear();
}

// A program message. False when it was an "aicell" request, which ends the call.
bool ProgramMessageStep(Ai& ai, std::string& payload) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  const ProgramMessage m = ReadProgramMessage(sh.incoming_message);

  if (brain::ReadCell(ai, kWebCookieCell)) {
    auto& cell = ai.brain.NNExpandedFields;
    cell.Translation8 = m.cookie;
    cell.Translation10 = m.cookieSite;
    cell.Translation11 = m.cookieValue;
    brain::WriteCell(ai, kWebCookieCell);
  }
  if (m.aicell && CellInStore(ai, *m.aicell)) {
    if (sh.Firewall != 1)
      engine::NNActivateCell(ai, *m.aicell, "RecvIt...WindowMessage...web page");
    else
      Trace(ai, "UDP RecvIt...firewall rejected cell activation");
    NextProgramMessage(ai);
    return false;
  }
  if (m.text != d.UDPLastRXText) ++sh.EventCount[111];
  Say(ai, "WIN: RX:    " + m.text);
  d.UDPLastRXText = m.text;
  d.UDPPasswordPos = int(ai_text::InStr(m.text, "pw:")) - 1;
  payload = m.payload;
  if (m.putIn) {
    d.DirectInput = TrimLeft(payload);
    d.DirectInputFromOutside = true;
  }
  if (m.say) {
    ai.pipeline.ToPrint = Trim(payload);
    pipeline::SayPrint(ai, ai.pipeline.ToPrint, "WindowMessage");
  }
  CellRequestFromOutside(ai, m.request, "WIN: RX:    ", "RecvIt...WindowMessage", true);
  Trace(ai, "RecvIt...incoming_message$: " + m.text);
  NextProgramMessage(ai);
  // What the last datagram asked for was done when it came; a message does not do it again.
  d.UDPRXText.clear();
  return true;
}

// One datagram. False when it was an image packet (or none could be read as text), which ends
// the call.
bool DatagramStep(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  d.UDPRXText.clear();
  d.ICSBuffer.assign(kICSBufferSize, 0);
  platform::Ipv4Address from;
  if (d.UDPErrorSkip == 0 && d.UDPRXSocket.IsOpen()) {
    d.UDPResult = d.UDPRXSocket.Receive(std::span<char>(d.ICSBuffer.data(), kMaxDatagram), &from);
    d.UDPError = d.UDPRXSocket.errorCode();
  } else {
    d.UDPResult = -1;
  }
  const int n = d.UDPResult;
  if (n < 0 || IsTextDatagram(std::size_t(n), static_cast<unsigned char>(d.ICSBuffer[1]))) {
    if (n > 0) {
      const std::string_view bytes(d.ICSBuffer.data(), std::size_t(n));
      d.UDPRXText = std::string(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
      d.UDPRXFrom = from.address;
    }
  } else {
    // Image packets carry no password: they are taken only from the configured peer.
    if (!d.UDPAddrValid || from.address != d.UDPAddr.address) {
      Say(ai, "UDP: RX:    ICS: packet from " + platform::DottedIPv4(from.address) + " refused");
      return false;
    }
    Say(ai, "UDP: RX:    ICS: bytes received:" + NumText(n));
    const auto* bytes = reinterpret_cast<const unsigned char*>(d.ICSBuffer.data());
    if (vision::ImageChangeReceive(ai, std::span<const unsigned char>(bytes, std::size_t(n))) == 1) {
      const int k = n > 1000 ? std::min(n / 1000, 510) : 1;
      ai.engine.NNUseThisCode = engine::ConvertToBinary09(k);
      engine::NNActivateCell(ai, kICSActOnIDCell, "ICS_UDPActOnID");
    }
    return false;
  }
  // An empty poll ends a repeat (below): the same text coming after it is stored again.
  if (d.UDPRXText.empty()) {
    d.UDPLastRXText.clear();
  } else if (d.UDPRXText != d.UDPLastRXText) {
    ++sh.EventCount[111];
    if (brain::ReadCell(ai, kLastUDPTextCell)) {
      // The cell keeps the text without its password.
      ai.brain.NNExpandedFields.Translation8 = HidePacketPassword(d.UDPRXText);
      brain::WriteCell(ai, kLastUDPTextCell);
    }
    d.UDPLastRXText = d.UDPRXText;
  }
  return true;
}

// A text of the peer that this Ai said or took as input, noted with where it came from.
void NoteEcho(Ai& ai, const TextPacket& packet, std::string text) {
  auto& d = ai.devices;
  d.UDPEchoText = Trim(text);
  d.UDPEchoIP = packet.senderIP;
  d.UDPEchoFrom = d.UDPRXFrom;
}

void AnswerStep(Ai& ai, const TextPacket& packet) {
  auto& d = ai.devices;
  auto& tf = ai.brain;
  tf.StagingFields[2].clear();
  tf.StagingFields[4].clear();
  tf.StagingInts[4] = 0;
  const QTFAnswerParts a = ReadQTFAnswer(d.UDPRXText);
  tf.StagingFields[8] = a.detail;
  tf.StagingFields[2] = a.word;
  tf.StagingInts[4] = ai_text::ValInt(a.typeText);
  Trace(ai, "UDP RX new data: " + a.word + "," + a.typeText + "," + a.detail);
  for (int k : {1, 2, 3}) tf.StagingInts[std::size_t(k)] = 0;
  for (int k : {1, 3, 4, 5, 6, 7}) tf.StagingFields[std::size_t(k)].clear();
  if (a.word.empty() || a.detail.empty()) return;
  if (a.detail.size() > kMaxAnswerDetail) {
    ai.shell.ScroleWords = "UDP: RET:   variable overload aborting";
  } else if (brain::LookInTFFor(ai, a.word, "RecvIt_do:ret") == 1) {
    ai.pipeline.InTimerTick = 0;
    d.UDPSendForce = 0;
    pipeline::SayPrint(ai, a.detail, "RecvIt_do:ret2");
    NoteEcho(ai, packet, d.UDPOut);
    DoWindowMessage(ai);
  } else {
    // LookInTFFor left the staging registers as they were: the new word cell is made from them.
    tf.StagingFields[2] = a.word;
    tf.StagingFields[8] = a.detail;
    tf.StagingInts[4] = ai_text::ValInt(a.typeText);
    brain::PutInTF(ai);
    ai.shell.ScroleWords = "UDP: RET:   " + a.word + "," + a.typeText + "," + a.detail;
    d.UDPSendForce = 0;
    pipeline::SayPrint(ai, a.detail, "RecvIt");
    NoteEcho(ai, packet, d.UDPOut);
    ai.platform.loop().PumpPending();
    ai.pipeline.InTimerTick = 0;
    DoUDP(ai);
  }
  Scrole(ai);
}

// Sends the answer to a query for word when the Translation File knows it.
void AnswerQuery(Ai& ai, const std::string& word) {
  auto& d = ai.devices;
  auto& tf = ai.brain;
  const std::string& detail = tf.From12TF;
  std::size_t kept = 0;
  d.flightdata = QTFAnswerPacket(detail, tf.From6TF, tf.From4TF, ai.shell.UDPTXPassword, ai.shell.UDPLocalIP, &kept);
  if (d.flightdata.empty()) {
    ai.shell.ScroleWords = "UDP: QTF:   no room in a packet for the answer on: " + word;
    return;
  }
  // The peer learns the word with as much of its detail as a packet carries.
  if (kept < detail.size()) Say(ai, "UDP: QTF:   detail cut to" + NumText(std::int64_t(kept)) + " characters for: " + word);
  d.UDPResult = SendPacket(ai, d.flightdata);
  ai.shell.ScroleWords = "UDP: QTF:   returning Brain data for: " + word;
  Trace(ai, "flightdata: " + HidePacketPassword(d.flightdata));
}

void QueryStep(Ai& ai, const std::string& payload) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  const std::string word = Trim(payload);
  ai.brain.StagingFields[2] = word;
  if (word.empty() && d.QTFLastInitial == 0) return;
  Say(ai, "UDP: QTF:   incoming request for information on: " + word);
  ai.brain.TFSearchMode = 0;
  if (brain::LookInTFFor(ai, word, "RecvIt_qtf") == 1) {
    AnswerQuery(ai, word);
  } else if (sh.Switches[kLMLearning] == 1) {
    ai.replies.LMAWord = word;
    ai.replies.LMAWordType = "B";
    replies::LMAutoLearning(ai, kDictionaryLookupCell, "RecvIt");
    ai.platform.loop().PumpPending();
    if (brain::LookInTFFor(ai, word, "RecvIt_qtf_LM") == 1) AnswerQuery(ai, word);
  }
  d.QTFLastInitial = word.empty() ? 0 : word[0];
  sh.LogFields[4] = sh.ScroleWords;
  Scrole(ai);
}

void AcceptedPacket(Ai& ai, const TextPacket& packet) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  ++sh.EventCount[112];
  sh.TempText = " YES ";
  if (sh.Switches[kAutoTX] == 1 && d.UDPIncomingIP != sh.UDPTXIP) {
    Trace(ai, "UDP RX incoming IP different, new IP:" + d.UDPIncomingIP);
    Say(ai, "UDP:        new TX IP number: " + d.UDPIncomingIP + " ");
    sh.UDPTXIP = d.UDPIncomingIP;
    d.UDPState = -1;
    UDPCloseDown(ai);
    d.UDPErrorSkip = 0;
    if (sh.UDPTXIP != sh.UDPLocalIP) d.UDPDestIP = sh.UDPTXIP;
    d.UDPPort = ai_text::ValInt(sh.UDPPortText);
  }
  if (packet.putIn) {
    ++sh.EventCount[113];
    PutInInputFromOutside(ai, Trim(packet.payload));
    NoteEcho(ai, packet, packet.payload);
  }
  if (packet.answer) AnswerStep(ai, packet);
  if (packet.say) {
    ++sh.EventCount[114];
    if (!packet.payload.empty()) {
      ai.pipeline.ToPrint = packet.payload;
      ai.pipeline.SayPrintFrom = "UDP -o";
      pipeline::SayPrint(ai, ai.pipeline.ToPrint, "SendIt_2");
      NoteEcho(ai, packet, d.UDPOut);
    }
  }
  if (packet.relay) {
    d.UDPOut = packet.payload;
    ai.pipeline.SayPrintFrom = "UDP rxtotx";
    SendIt(ai);
  }
  CellRequestFromOutside(ai, packet.request, "UDP: NNE:   ", "RecvIt...UDPtoNNE", false);
  if (packet.query) QueryStep(ai, packet.payload);
}

}  // namespace

void RecvIt(Ai& ai) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  // The answer of a query runs DoUDP, which would receive again inside this call.
  if (d.InRecvIt) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(d.InRecvIt);

  // An Ai that is to end takes nothing new in: a peer that goes on sending would keep it busy.
  if (sh.EndAsked == 1) return;
  TakeChannelMessage(ai);
  if (sh.UDPReceiveOn != 1 && sh.incoming_message.empty()) return;

  std::string payload;
  bool nothingCame = false;   // the poll found no text
  if (!sh.incoming_message.empty()) {
    if (!ProgramMessageStep(ai, payload)) return;
  } else {
    if (!DatagramStep(ai)) return;
    nothingCame = d.UDPRXText.empty();
  }

  const TextPacket packet = ReadTextPacket(d.UDPRXText, sh.UDPRXPassword, sh.Switches[kAutoTX] == 1, sh.UDPTXIP);
  d.UDPIncomingIP = packet.incomingIP;
  if (sh.Switches[kAutoTX] == 1 && !d.UDPRXText.empty()) Trace(ai, "UDP RX incoming IP: " + d.UDPIncomingIP);
  d.UDPRXText = packet.text;
  sh.TempText = " NO ";
  if (!d.UDPRXText.empty()) {
    d.UDPPasswordPos = int(ai_text::InStr(d.UDPRXText, "pw:")) - 1;
    sh.incoming_message.clear();
    payload = packet.payload;
    if (payload != d.UDPLastPayload) {
      if (sh.InputBoxFocus == 1) core::SetInputFocus(ai);
      d.UDPLastPayload = payload;
    }
    d.UDPRXStatus = PacketLine("UDP: RX:    ", d.UDPRXText, "");   // Scrole hides the password
    if (packet.accepted)
      AcceptedPacket(ai, packet);
    else
      ++d.UDPRefusedCount;
  }
  // The repeat rule: a payload just like the one before it is not shown again and does not fire
  // cell 1506 again. A poll that found nothing ends the repeat, so the same text coming later is
  // shown and fires again; that poll itself shows nothing and fires nothing, as nothing came.
  if (nothingCame) {
    d.UDPLastShownPayload.clear();
    d.UDPLastEventText.clear();
  } else {
    if (payload != d.UDPLastShownPayload) Say(ai, d.UDPRXStatus);
    d.UDPLastShownPayload = payload;
    if (d.NNEOnUDPOn == 1 && TrimLeft(payload) != d.UDPLastEventText) {
      d.UDPLastEventText = TrimLeft(payload);
      engine::NNActivateCell(ai, kIncomingMessageCell, "RecvIt...IncomingMessage");
    }
  }
  if (!sh.PutInText.empty() && sh.TimerLength < 2000) PutInInputBox(ai);
}

void PutInInputBox(Ai& ai) {
  auto& sh = ai.shell;
  ai.platform.ui().SetText(sh.AiWin, 2, ai_text::Cut254(" " + sh.PutInText));
  if (ai.devices.DirectInput.empty()) {
    // The text keeps its marks on this shorter road: a peer's line stays outside input.
    ai.devices.DirectInput = sh.PutInText;
    ai.devices.DirectInputFromOutside = sh.PutInFromOutside;
    sh.PutInText.clear();
    sh.PutInFromUser = false;
    sh.PutInFromOutside = false;
  }
}

void NNEOnUDPOn(Ai& ai) { ai.devices.NNEOnUDPOn = 1; }
void NNEOnUDPOff(Ai& ai) { ai.devices.NNEOnUDPOn = 0; }

}  // namespace devices

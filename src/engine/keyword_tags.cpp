#include "engine/keyword_tags.h"

#include <algorithm>
#include <array>

#include "devices/udp_link.h"
#include "devices/text_packet.h"
#include "devices/udp_send.h"
#include "keywords/keywords.h"
#include "core/status_line.h"
#include "core/text.h"

namespace engine {

using ai_text::Cut254;
using ai_text::LowerCase;

namespace {

// Commands whose reply replaces the text built before the tag.
constexpr std::array<std::string_view, 7> kReplyStandsAlone = {
    "sum", "encript", "autolearn", "reverse", "fileconnections", "functionrq", "minutesadd"};

// Sends UDPOut as a packet of the given mode while the link runs, and shows how it went. The packet
// is built as every text packet is: a payload too long for it is cut, its tail kept. A failed send
// is counted and closes the link; before the link is up a status line says so. UDPOut is empty
// afterwards in every case.
void SendTagPacket(Ai& ai, std::string_view mode) {
  auto& d = ai.devices;
  auto& sh = ai.shell;
  const std::string packet = devices::BuildTextPacket(d.UDPOut, "", sh.UDPTXPassword, mode, sh.UDPLocalIP);
  if (d.UDPState > 4) {
    d.flightdata = packet;
    if (packet.empty()) {
      sh.ScroleWords = "UDP: TX:    not sent: the password and the own address leave no room for a packet";
      Scrole(ai);
    } else {
      d.UDPResult = devices::UDPSendPacket(ai, d.flightdata);
      d.UDPStatusText = "packet length =" + ai_text::NumText(d.UDPResult) + " Bytes ";
      if (d.UDPResult < 0) {
        sh.EventCount[110] += 1;
        d.UDPStatusText = "UDP: TX:    INVALID SOCKET";
        devices::UDPCloseDown(ai);
      }
      devices::ShowSend(ai);   // the status line shows the password as stars, the log too
    }
  } else if (sh.UDPOn == 1) {
    devices::SayLinkNotUp(ai, packet);
  }
  d.UDPOut.clear();
}

}  // namespace

std::string KeywordTagReply(std::string_view command, std::string_view reply, std::string_view kept) {
  const bool alone = std::find(kReplyStandsAlone.begin(), kReplyStandsAlone.end(), command) != kReplyStandsAlone.end();
  if (alone || ai_text::Contains(reply, kept)) return std::string(reply);
  return std::string(reply) + std::string(kept);
}

void NNEKeyword(Ai& ai) {
  auto& k = ai.keywords;
  auto& toPrint = ai.pipeline.ToPrint;
  const bool tracing = Tracing(ai);
  const auto& cell = ai.brain.NNExpandedFields;
  const std::string kept = LowerCase(cell.Translation5.view()) == "filesearch" ? std::string() : toPrint;
  ai.shell.EventCount[17] += 1;
  keywords::LoadKeywordRegisters(ai, ai.engine.ProcessCellNumber, true);
  if (tracing) Trace(ai, "NNEKeyword: " + k.CreateAReply);
  keywords::Keywords(ai);
  if (tracing) {
    Trace(ai, "NNEKeyword...just after keywords...ToPrint: " + toPrint);
    Trace(ai, "NNEKeyword...just after keywords...CreateAReply: " + k.CreateAReply);
  }
  toPrint = Cut254(KeywordTagReply(k.CreateAReply, toPrint, kept));
  if (tracing) Trace(ai, "NNEKeyword...just after fix...ToPrint: " + toPrint);
  k.CreateAReply.clear();
  if (ai_text::Contains(ai.brain.NNExpandedFields.Emotion.view(), "<v:")) keywords::AddLever(ai);
  k.KeywordCellNumber = 0;
}

void NNETagsOUDPCell(Ai& ai) {
  const std::string& tag = ai.engine.NNETagStr01;
  // The cell number goes as written: the peer reads it.
  const std::string cell = tag.size() > 13 ? tag.substr(12, tag.size() - 13) : std::string();
  ai.devices.UDPOut = "in:" + ai.engine.NNOut + "ac:" + cell;
  SendTagPacket(ai, "---");
}

void NNETagsSwopVarUDP(Ai& ai) {
  ai.devices.UDPOut = ai.engine.SwopVar;
  SendTagPacket(ai, "o-o");
}

}  // namespace engine

// The UDP text packet and the program-message texts: building a packet, and reading a received
// datagram or message into what the receiver acts on. Pure functions over texts, so that hostile
// input can be fed to them directly.
//
// A text packet is one datagram of plain text, no terminator, no length:
//   payload [extra] " pw:" password "do:" mode "ip:" sender-address "en:"
// The markers are found by text search; the payload is everything before the first "pw:", the
// blank included. Texts of 255 bytes or more, and shorter ones whose second byte is 255, are image
// packets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devices {

inline constexpr std::size_t kMaxTextPacket = 254;   // the packet register's 254 characters

// " pw:" + password + "do:" + mode + "ip:" + localIP + "en:"
std::string PacketTail(std::string_view password, std::string_view mode, std::string_view localIP);
// payload + extra + the tail. A payload and extra text too long for 254 characters are cut from
// their end so that the tail stays whole; empty when the tail alone does not fit.
std::string BuildTextPacket(std::string_view payload, std::string_view extra, std::string_view password,
                            std::string_view mode, std::string_view localIP);

// Whether a datagram of this many bytes, with this second byte, is read as a text packet.
bool IsTextDatagram(std::size_t length, unsigned char secondByte);

// The texts the receiver compares: the payload (text before the first "pw:"), and the same text
// with what stands between "pw:" and "do:" replaced by stars, fit to show or store.
std::string PacketPayload(std::string_view text);
std::string HidePacketPassword(std::string_view text);

// A cell activation asked for by "ac:" (and "in:", "na:").
struct CellRequest {
  bool asked = false;       // the text holds "ac:"
  int cell = 0;             // the number between "ac:" and "pw:"
  std::string code;         // the nine characters after "in:" when "in:" stands before "pw:"
  bool codeOnly = false;    // "na:": write the code into the cell instead of activating it
};
CellRequest ReadCellRequest(std::string_view text);

// A received text packet as the receiver sees it.
struct TextPacket {
  std::string text;          // the datagram text after the cut (ends at its end marker)
  std::string payload;
  std::string incomingIP;    // the peer: the ip: field under Auto TX, else the configured peer
  std::string senderIP;      // the ip: field (empty when the text has none)
  bool accepted = false;     // the pw: field is the receive password
  bool putIn = false;        // mode i-i or o-i
  bool say = false;          // mode i-o or o-o
  bool answer = false;       // mode ret
  bool relay = false;        // "rxtotx" in the text
  bool query = false;        // "qtf" in the text
  CellRequest request;
};
// The text of a datagram (up to its first zero byte) read against the receive password; the
// sender address is the ip: field under Auto TX, else peerIP (the configured peer).
// An empty password accepts nothing. The password test compares whole texts in constant time.
TextPacket ReadTextPacket(std::string_view datagram, std::string_view rxPassword, bool autoTX,
                          std::string_view peerIP);

// The answer to a query: detail + "w|" + word + "|" + type.
std::string QTFAnswerText(std::string_view detail, std::string_view word, int type);
// The longest detail a receiver takes from an answer; a longer one it refuses.
inline constexpr std::size_t kMaxAnswerDetail = 200;
// The "ret" packet of an answer. The detail is cut so that it is taken (kMaxAnswerDetail) and the
// word and type fit in the packet; detailKept tells how much of it stayed. Empty when not even a
// character of a detail fits with the word.
std::string QTFAnswerPacket(std::string_view detail, std::string_view word, int type, std::string_view password,
                            std::string_view localIP, std::size_t* detailKept = nullptr);
struct QTFAnswerParts {
  std::string detail, word, typeText;
};
// The parts of a "ret" packet's text (the head up to the "p" of its first "pw:").
QTFAnswerParts ReadQTFAnswer(std::string_view text);

// A text received on the program-message channel.
struct ProgramMessage {
  std::string text;
  bool hasCookie = false;          // "aicook"
  std::string cookie, cookieSite, cookieValue;   // f8, f10, f11 of the web cookie cell
  std::optional<int> aicell;       // the number after "aicell", when the text holds it
  std::string payload;             // before the first "pw:"
  bool putIn = false;              // "-i" (any case) and a payload other than "" or " "
  bool say = false;                // "-o" (any case)
  CellRequest request;
};
ProgramMessage ReadProgramMessage(std::string_view text);

}  // namespace devices

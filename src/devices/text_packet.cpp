/*
 * Builds and parses marker-delimited packet texts by plain substring search, keeping no state
 * between calls. PacketTail fixes the layout that BuildTextPacket and QTFAnswerPacket append and
 * ReadTextPacket takes apart. ReadTextPacket cuts the text first, then checks the password, and
 * fills the mode flags and cell request only after a match. ReadQTFAnswer splits what
 * QTFAnswerText joined, and ReadProgramMessage reuses the payload and cell parsing.
 */
#include "devices/text_packet.h"

#include <algorithm>

#include "core/status_line.h"
#include "core/text.h"

namespace devices {

using ai_text::Contains;
using ai_text::InStr;
using ai_text::LowerCase;

namespace {

// Index (from 0) of needle in text at or after from; npos when absent.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0) {
  return from > text.size() ? std::string_view::npos : text.find(needle, from);
}

// What stands between the first start marker and the first end marker after it; empty when either
// is missing. Without an end marker, everything after the start.
std::string Between(std::string_view text, std::string_view start, std::string_view end, bool toEndWhenOpen) {
  const std::size_t s = Find(text, start);
  if (s == std::string_view::npos) return "";
  const std::size_t from = s + start.size();
  const std::size_t e = Find(text, end, from);
  if (e == std::string_view::npos) return toEndWhenOpen ? std::string(text.substr(from)) : std::string();
  return std::string(text.substr(from, e - from));
}

// Whole texts compared without an early end, so the time taken does not tell how much matched.
bool SameSecret(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  // Differing lengths set diff at once: the shorter text is padded with zero bytes below, so "ab"
  // and "ab" plus a zero byte would otherwise count as equal.
  unsigned diff = unsigned(a.size() != b.size());
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char x = k < a.size() ? static_cast<unsigned char>(a[k]) : 0;
    const unsigned char y = k < b.size() ? static_cast<unsigned char>(b[k]) : 0;
    diff |= unsigned(x ^ y);
  }
  return diff == 0;
}

int CellNumber(std::string_view afterMarker) {
  const double v = ai_text::Val(afterMarker);
  // Written as a negated range so that NaN also gives 0; within it the cast to int cannot overflow
  // and drops the fraction, 12.9 giving 12.
  if (!(v > -1e9 && v < 1e9)) return 0;
  return int(v);
}

}  // namespace

// ReadTextPacket searches for the leading blank together with the password, and its cut counts
// these markers, so a change of layout here must be made there too.
std::string PacketTail(std::string_view password, std::string_view mode, std::string_view localIP) {
  std::string t = " pw:";
  t.append(password).append("do:").append(mode).append("ip:").append(localIP).append("en:");
  return t;
}

std::string BuildTextPacket(std::string_view payload, std::string_view extra, std::string_view password,
                            std::string_view mode, std::string_view localIP) {
  const std::string tail = PacketTail(password, mode, localIP);
  if (tail.size() > kMaxTextPacket) return "";
  std::string front(payload);
  front.append(extra);
  // The extra text is cut before the payload: a tail of 24 characters leaves 230, so a payload of
  // 220 and an extra of 20 lose the last 10 of the extra. The check above keeps the subtraction
  // from wrapping.
  front.resize(std::min(front.size(), kMaxTextPacket - tail.size()));
  return front + tail;
}

bool IsTextDatagram(std::size_t length, unsigned char secondByte) { return length < 255 && secondByte != 255; }

std::string PacketPayload(std::string_view text) {
  const std::size_t pw = Find(text, "pw:");
  return pw == std::string_view::npos ? std::string() : std::string(text.substr(0, pw));
}

std::string HidePacketPassword(std::string_view text) { return core::HideSecrets(text); }

CellRequest ReadCellRequest(std::string_view text) {
  CellRequest r;
  const std::size_t ac = Find(text, "ac:");
  if (ac == std::string_view::npos) return r;
  r.asked = true;
  r.cell = CellNumber(text.substr(ac + 3));
  const std::size_t in = Find(text, "in:");
  const std::size_t pw = Find(text, "pw:");
  // Fewer than nine characters are taken when the text ends sooner; an "in:" behind the password
  // marker, or without one, leaves code empty.
  if (in != std::string_view::npos && pw != std::string_view::npos && in < pw) r.code = std::string(text.substr(in + 3, 9));
  r.codeOnly = Contains(text, "na:");
  return r;
}

TextPacket ReadTextPacket(std::string_view datagram, std::string_view rxPassword, bool autoTX, std::string_view peerIP) {
  TextPacket p;
  std::string text(datagram.substr(0, std::min(datagram.find('\0'), datagram.size())));
  p.incomingIP = std::string(peerIP);
  p.senderIP = Between(text, "ip:", "en:", true);
  if (autoTX && !text.empty()) p.incomingIP = p.senderIP;

  // The text is cut after the room the tail takes (15 characters, the password and the address)
  // and three more, which drops whatever follows the end marker.
  const long long pwIndex = text.empty() ? -1 : (long long)InStr(text, "pw:") - 1;
  const long long keep = (long long)p.incomingIP.size() + (long long)rxPassword.size() + pwIndex + 18;
  text.resize(std::size_t(std::clamp<long long>(keep, 0, (long long)text.size())));
  p.text = text;
  if (text.empty()) return p;

  p.payload = pwIndex > 0 ? text.substr(0, std::size_t(std::min<long long>(pwIndex, (long long)text.size()))) : "";
  if (pwIndex >= 0 && !rxPassword.empty()) {
    const std::size_t from = std::size_t(pwIndex) + 3;
    const std::size_t to = Find(text, "do:", from);
    const std::string_view field =
        from <= text.size() ? std::string_view(text).substr(from, to == std::string_view::npos ? std::string_view::npos : to - from)
                            : std::string_view();
    p.accepted = to != std::string_view::npos && SameSecret(field, rxPassword);
  }
  if (p.accepted) {
    // The password is part of the search text, so a payload holding "do:i-i" does not set putIn;
    // the mode must stand directly behind the password.
    const std::string head = " pw:" + std::string(rxPassword) + "do:";
    p.putIn = Contains(text, head + "i-i") || Contains(text, head + "o-i");
    p.say = Contains(text, head + "i-o") || Contains(text, head + "o-o");
    p.answer = Contains(text, "do:ret");
    p.relay = Contains(text, "rxtotx");
    p.query = Contains(text, "qtf");
    p.request = ReadCellRequest(text);
  }
  return p;
}

std::string QTFAnswerText(std::string_view detail, std::string_view word, int type) {
  std::string t(detail);
  t.append("w|").append(word).append("|").append(std::to_string(type));
  return t;
}

std::string QTFAnswerPacket(std::string_view detail, std::string_view word, int type, std::string_view password,
                            std::string_view localIP, std::size_t* detailKept) {
  if (detailKept != nullptr) *detailKept = 0;
  const std::string tail = QTFAnswerText("", word, type) + PacketTail(password, "ret", localIP);
  if (tail.size() > kMaxTextPacket) return "";
  if (detail.empty()) return tail;
  if (tail.size() == kMaxTextPacket) return "";
  const std::size_t keep = std::min({detail.size(), kMaxAnswerDetail, kMaxTextPacket - tail.size()});
  if (detailKept != nullptr) *detailKept = keep;
  return std::string(detail.substr(0, keep)) + tail;
}

QTFAnswerParts ReadQTFAnswer(std::string_view text) {
  QTFAnswerParts a;
  const std::size_t pw = Find(text, "pw:");
  if (pw == std::string_view::npos) return a;
  const std::string_view head = text.substr(0, pw + 1);   // up to and including the "p"
  const std::size_t w = Find(head, "w|");
  if (w == std::string_view::npos) return a;
  a.detail = std::string(head.substr(0, w));
  std::string_view rest = head.substr(w + 2);
  // For "abw|cat|5 pw:" rest is "cat|5 p" before this line and "cat|5" after it, which gives word
  // "cat" and typeText "5".
  rest = rest.substr(0, rest.size() >= 2 ? rest.size() - 2 : 0);   // less the blank and the "p"
  const std::size_t bar = Find(rest, "|");
  if (bar == std::string_view::npos) return a;
  a.word = std::string(rest.substr(0, bar));
  a.typeText = std::string(rest.substr(bar + 1));
  return a;
}

ProgramMessage ReadProgramMessage(std::string_view text) {
  ProgramMessage m;
  m.text = std::string(text.substr(0, std::min(text.find('\0'), text.size())));
  const std::string& t = m.text;
  if (const std::size_t p = Find(t, "aicook"); p != std::string::npos) {
    m.hasCookie = true;
    // Skips the marker and one separator: "usaicook:id=5" gives cookie "id=5", site "us" and value
    // "5". When the marker ends the text, p + 7 lies past the end, where substr would throw, and
    // cookie stays empty.
    if (p + 7 <= t.size()) m.cookie = t.substr(p + 7);
    if (p >= 2 && t[p - 2] != ' ' && t[p - 1] != ' ') m.cookieSite = t.substr(p - 2, 2);
    if (const std::size_t eq = m.cookie.find('='); eq != std::string::npos) m.cookieValue = m.cookie.substr(eq + 1);
  }
  if (const std::size_t p = Find(t, "aicell"); p != std::string::npos) m.aicell = CellNumber(std::string_view(t).substr(p + 6));
  m.payload = PacketPayload(t);
  const std::string lower = LowerCase(t);
  // Without "pw:" the payload is empty, so putIn stays false; a single blank is what PacketTail's
  // leading blank leaves of an empty payload.
  m.putIn = Contains(lower, "-i") && !m.payload.empty() && m.payload != " ";
  m.say = Contains(lower, "-o");
  m.request = ReadCellRequest(t);
  return m;
}

}  // namespace devices

/*
 * Packs pixels of ImageArray into byte packets for the UDP link and draws arriving packets on the
 * DirectX screen. ImageChangeSend picks between sending changed pixels and sending one channel of
 * the whole picture; both routes walk column by column, preview on the local screen and hand their
 * bytes to ICSSendUDP. That function stores the packet size, which steers the automatic
 * sensitivity of the next send. ImageChangeReceive parses one packet per call and keeps the
 * channel marker between calls, so packets must arrive in the order sent.
 */
#include "vision/image_change_packets.h"

#include <algorithm>

#include "core/status_line.h"
#include "core/text.h"
#include "devices/udp_send.h"
#include "keywords/helper_library.h"
#include "vision/dx_window.h"

namespace vision {

namespace {

using ai_text::NumText;

constexpr int kColumns = 320, kRows = 240, kHalf = 160;
constexpr int kGrey = 250, kRed = 249, kGreen = 248, kBlue = 247;
// Sizes are in bytes. Between the two limits the automatic sensitivity stays as it is, which keeps
// it from swinging up and down on every send.
constexpr int kAutoHigh = 12000, kAutoLow = 8000, kAutoMax = 120;

// The clamp keeps pixel values below 247, where the kind and column markers begin.
int PacketValue(std::int32_t colour, int mode) { return std::clamp(keywords::ICSFunction(colour, mode), 1, 246); }

std::int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// The colour with one channel (by its marker) replaced; any other marker gives grey.
std::int32_t WithChannel(std::int32_t colour, int marker, int v) {
  const int r = keywords::ICSFunction(colour, kRed), g = keywords::ICSFunction(colour, kGreen),
            b = keywords::ICSFunction(colour, kBlue);
  switch (marker) {
    case kRed: return Rgb(v, g, b);
    case kGreen: return Rgb(r, v, b);
    case kBlue: return Rgb(r, g, v);
    default: return Rgb(v, v, v);
  }
}

void AppendColumn(std::string& packet, int x) {
  packet += char(kICSColumnMark);
  // Column 161 goes out as 1 and 320 as 160, so a column fits in one byte; the receiver adds 160
  // back for right-half packets.
  packet += char(x > kHalf ? x - kHalf : x);
}

void ChangeModeSend(Ai& ai, int sensitivity) {
  auto& v = ai.vision;
  for (int half = 1; half <= 2; ++half) {
    std::string packet(1, char(half == 1 ? kICSChangeLeft : kICSRightHalf));
    int pairs = 0;
    bool sentEarly = false;
    const int first = half == 1 ? 1 : kHalf + 1;
    for (int x = first; x < first + kHalf; ++x) {
      AppendColumn(packet, x);
      for (int y = 1; y <= kRows; ++y) {
        // Runs on through both halves, from 1 to 76800, and relies on ImageChangeSend having set
        // it to 0.
        ++v.PixelIndex;
        const std::int32_t colour = v.ImageArray.At(y, x);
        const int value = PacketValue(colour, 0);
        std::uint8_t& previous = v.PrevLuma[std::size_t(v.PixelIndex)];
        // With a previous value of 100 and a sensitivity of 8, values 92 to 108 count as
        // unchanged, while 91 and 109 are sent.
        const bool changed = value > previous + sensitivity || value < previous - sensitivity;
        std::int32_t preview = colour;
        if (changed && pairs < kICSMaxPairs) {
          packet += char(y);
          packet += char(value);
          ++pairs;
          preview = Rgb(value, 0, 0);
        } else if (changed && !sentEarly) {
          // The packet is full: it goes now, and the rest of this half's changes are dropped.
          ICSSendUDP(ai, packet);
          sentEarly = true;
        } else if (changed) {
          preview = Rgb(value, 0, 0);
        }
        // Stored for every pixel, sent or not, so the next comparison is with this scan.
        previous = std::uint8_t(value);
        DXWritePixel(ai, x, y, preview);
      }
    }
    DXFlip(ai);
    if (!sentEarly) ICSSendUDP(ai, packet);
  }
}

void FullFrameSend(Ai& ai) {
  auto& v = ai.vision;
  for (int n = 1; n <= 4; ++n) {
    // The first two packets name the channel; the last two carry only the right-half marker, so
    // the receiver draws them in the channel it remembers.
    std::string packet(1, char(n <= 2 ? v.ICSMarker : kICSRightHalf));
    const int first = (n - 1) * 80 + 1;
    for (int x = first; x < first + 80; ++x) {
      AppendColumn(packet, x);
      for (int y = 1; y <= kRows; ++y) {
        const std::int32_t colour = v.ImageArray.At(y, x);
        const int value = PacketValue(colour, v.ICSMarker);
        packet += char(y);
        packet += char(value);
        DXWritePixel(ai, x, y, WithChannel(colour, v.ICSMarker, value));
      }
    }
    DXFlip(ai);
    Trace(ai, "ImageChangeSend...Mode1...ICSBufoLen:" + NumText(std::int64_t(packet.size())));
    ICSSendUDP(ai, packet);
    ai.platform.loop().PumpPending();
  }
}

}  // namespace

void ICSSendUDP(Ai& ai, std::string_view packet) {
  if (ai.shell.UDPOn != 1 || packet.empty()) return;
  auto& v = ai.vision;
  ai.devices.UDPResult = devices::SendPacket(ai, packet);
  // Recorded even when sending failed. Each packet overwrites it, so after a change-mode send with
  // UDP on it holds the size of the right half.
  v.ICSMode0[1] = int(packet.size());
  ai.pipeline.ToPrint = NumText(v.ICSMode0[2]);
  if (ai.devices.UDPResult < 0) {
    devices::SayLinkNotUp(ai, "picture packet of" + NumText(std::int64_t(packet.size())) + " bytes");
    return;
  }
  ai.shell.ScroleWords =
      "UDP: ICS:   TX bytes sent:" + NumText(std::int64_t(packet.size())) + ", mode 0:" + NumText(v.ICSMode0[2]);
  Scrole(ai);
}

void ImageChangeSend(Ai& ai, int mode) {
  if (ai.shell.RQWeights[5] != 1) return;
  auto& v = ai.vision;
  auto& cell = ai.brain.NNExpandedFields;
  v.PixelIndex = 0;
  if (mode < 0) mode = 0;
  if (mode == 1) {
    // Moves one step per send: after a packet of 15000 bytes a sensitivity of 10 becomes 11, after
    // one of 5000 bytes it becomes 9.
    if (v.ICSMode0[1] > kAutoHigh && v.ICSMode0[2] < kAutoMax) ++v.ICSMode0[2];
    if (v.ICSMode0[1] < kAutoLow && v.ICSMode0[2] > 1) --v.ICSMode0[2];
    cell.Translation3 = v.ICSMode0[2];
  }
  if (mode <= 1) {
    ChangeModeSend(ai, cell.Translation3);
  } else {
    v.ICSMode0[2] = cell.Translation3;
    // Mode 2 gives 250 (grey), mode 3 gives 249 (red) and mode 5 gives 247 (blue).
    if (mode <= 5) v.ICSMarker = kGrey - (mode - 2);
    FullFrameSend(ai);
  }
  Trace(ai, "ImageChangeSend...ICSMode0 1 & 2:" + NumText(v.ICSMode0[1]) + NumText(v.ICSMode0[2]));
}

int ImageChangeReceive(Ai& ai, std::span<const unsigned char> packet) {
  if (ai.shell.RQWeights[5] != 1) return 0;
  auto& v = ai.vision;
  // Reads 0 past the end, so a packet cut off in the middle of a pair is still parsed without
  // reading outside it.
  const auto at = [&](std::size_t k) -> int { return k < packet.size() ? packet[k] : 0; };
  int change = 0, offset = 0, column = 0;
  for (std::size_t k = 0; k < packet.size();) {
    const int b = packet[k];
    // Rows stop at 240, so a byte from 247 up in this position is a marker. Bytes 253, 255, 5, 10,
    // 200 set row 10 of column 165 to 200.
    if (b >= 247 && b <= 254) {
      if (b <= 252) v.ICSReceiveMarker = b;
      if (b == kICSRightHalf) offset = kHalf;
      if (b == kICSChangeLeft) change = 1;
      k += 1;
    } else if (b == kICSColumnMark) {
      column = at(k + 1);
      k += 2;
    } else {
      const int row = b, value = at(k + 1);
      k += 2;
      // Only points of the picture are drawn, whatever a damaged packet names.
      const int x = offset + column;
      if (x < 1 || x > kColumns || row < 1 || row > kRows) continue;
      // The other two channels come from the screen, so red, green and blue frames received in
      // turn build up a colour picture.
      DXWritePixel(ai, x, row, WithChannel(DXReadPixel(ai, x, row), v.ICSReceiveMarker, value));
    }
  }
  DXFlip(ai);
  // Marker 0 also draws grey, so the right half that follows a change-mode or grey packet needs no
  // channel of its own.
  if (change == 1 || v.ICSReceiveMarker == kGrey) v.ICSReceiveMarker = 0;
  return change;
}

}  // namespace vision

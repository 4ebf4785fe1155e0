// Image change packets: the picture of ImageArray sent to the peer over the UDP link, either the
// pixels that changed since the last send (two packets, one per half of the columns) or a whole
// frame in one channel (four packets), and drawn on the receiving side's DirectX screen.
//
// A packet: its kind (252 change mode, left half; 253 right half; 250 grey, 249 red, 248 green,
// 247 blue full frame), then per column 255 and the column within its half (1..160), then per
// pixel the row (1..240) and the value (1..246). No other byte needs a length.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/ai.h"

namespace vision {

inline constexpr unsigned char kICSChangeLeft = 252;
inline constexpr unsigned char kICSRightHalf = 253;
inline constexpr unsigned char kICSColumnMark = 255;
inline constexpr int kICSMaxPairs = 9600;
inline constexpr int kICSFullFramePacket = 1 + 80 * (2 + 2 * 240);   // 38561 bytes

// Keyword "imagechangesend": mode f1 (0 changes with the sensitivity f3, 1 changes with the
// automatic sensitivity, 2..5 a full frame in grey, red, green, blue, above 5 the last channel;
// below 0 as 0). Only with the "Direct X window" setting on.
void ImageChangeSend(Ai& ai, int mode);

// Sends one packet to the peer when UDP is on; reports the bytes as a status line.
void ICSSendUDP(Ai& ai, std::string_view packet);

// Draws a received packet on the DirectX screen; 1 when it was the left half of a change-mode send
// (the caller then activates its cell), else 0 (also with the setting off). A damaged packet is
// drawn as far as it parses and never outside the 320 x 240 picture.
int ImageChangeReceive(Ai& ai, std::span<const unsigned char> packet);

}  // namespace vision

// Key codes of Key and KeyUp events: the virtual key codes the Ai's cells store (a letter or a
// digit is its upper-case character code; the other keys have the numbers below).
#pragma once

namespace platform {

inline constexpr int kVkBack = 0x08;
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkClear = 0x0c;
inline constexpr int kVkReturn = 0x0d;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;   // the Alt key
inline constexpr int kVkPause = 0x13;
inline constexpr int kVkCapital = 0x14;
inline constexpr int kVkEscape = 0x1b;
inline constexpr int kVkSpace = 0x20;
inline constexpr int kVkPageUp = 0x21;
inline constexpr int kVkPageDown = 0x22;
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkSelect = 0x29;
inline constexpr int kVkPrint = 0x2a;
inline constexpr int kVkExecute = 0x2b;
inline constexpr int kVkSnapshot = 0x2c;
inline constexpr int kVkInsert = 0x2d;
inline constexpr int kVkDelete = 0x2e;
inline constexpr int kVkHelp = 0x2f;
inline constexpr int kVkLeftWindows = 0x5b;
inline constexpr int kVkRightWindows = 0x5c;
inline constexpr int kVkApps = 0x5d;
inline constexpr int kVkNumpad0 = 0x60;   // to kVkNumpad0 + 9
inline constexpr int kVkMultiply = 0x6a;
inline constexpr int kVkAdd = 0x6b;
inline constexpr int kVkSeparator = 0x6c;
inline constexpr int kVkSubtract = 0x6d;
inline constexpr int kVkDecimal = 0x6e;
inline constexpr int kVkDivide = 0x6f;
inline constexpr int kVkF1 = 0x70;   // to kVkF1 + 23 (F24)
inline constexpr int kVkNumLock = 0x90;
inline constexpr int kVkScroll = 0x91;
// The punctuation keys of a US keyboard.
inline constexpr int kVkSemicolon = 0xba;
inline constexpr int kVkPlus = 0xbb;   // the "=" key
inline constexpr int kVkComma = 0xbc;
inline constexpr int kVkMinus = 0xbd;
inline constexpr int kVkPeriod = 0xbe;
inline constexpr int kVkSlash = 0xbf;
inline constexpr int kVkBackQuote = 0xc0;
inline constexpr int kVkOpenBracket = 0xdb;
inline constexpr int kVkBackslash = 0xdc;
inline constexpr int kVkCloseBracket = 0xdd;
inline constexpr int kVkQuote = 0xde;

}  // namespace platform

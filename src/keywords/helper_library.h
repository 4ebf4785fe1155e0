// Small helpers the keyword commands, the picture packets and the maintenance commands share:
// text reversal, the RC4 stream cipher, clock arithmetic, file copy-add and line shuffling, a
// record field swap and a pixel measure. The nine-digit code conversions are in
// engine/nine_digit_code.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "brain/brain_cell.h"
#include "core/ai.h"

namespace keywords {

// Mode 1: the words in reverse order (blank-separated); any other mode: the characters in
// reverse order.
std::string Reverse(std::string_view text, int mode);

// The RC4 stream cipher over the bytes of the text with the key's bytes; its own inverse for a
// given key. The result keeps its length: it may hold zero bytes. An empty key leaves the text as
// it is. This scrambles text for a peer that knows the key; it is no protection.
std::string RC4(std::string_view text, std::string_view key);

// The clock time "hh:mm:ss" plus the minutes, on a 24-hour clock (past midnight it wraps), in the
// same form. A time that does not read as hh:mm:ss counts as 00:00:00.
std::string MinAddToTime(std::int64_t minutes, std::string_view clockTime);

// Copies the text file `from` to `to`, with the text `before` as a line ahead of it and `after`
// as a line behind it (each left out when empty); mode 1 appends to `to`, mode 0 replaces it.
// The number of bytes written, or -1 when a file cannot be read or written.
int FileCopyAdd(const std::filesystem::path& from, const std::filesystem::path& to, std::string_view before,
                std::string_view after, int mode);

// Writes the lines of `from` to `to` in a random order (ai.rng); `count` (a number in text) keeps
// only that many of them when it is above 0. A short report for the status line.
std::string FileShuffler(Ai& ai, const std::filesystem::path& from, std::string_view count,
                         const std::filesystem::path& to);

// The record with its f6 and f7 fields swapped.
brain::CellBytes BDVariableSwop(const brain::CellBytes& record);

// Measures of a colour (red in the low byte): mode 0 the luminance (0..255) used for change
// detection, 250 the grey level (mean of the three components), 249 red, 248 green, 247 blue;
// any other mode 0.
int ICSFunction(std::int32_t colour, int mode);

}  // namespace keywords

// Nine-digit codes: nine "0"/"1" characters, the base-2 numeral of 0..511, most significant first.
// Node n of a cell is one digit: in propagation numbering character 10 - n (node 1 is the
// rightmost digit), in selection numbering character n (node 1 is the leftmost digit).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brain {

inline constexpr int kMaxNineDigitValue = 511;

// Value clamped to 0..511, as nine digits.
std::string ConvertToBinary09(int value);
// The same digits without taking memory (the event counters make 175 of them on every tick).
std::array<char, 9> NineDigits(int value);
// Value of the first nine characters read as a base-2 numeral; any character but "1" counts as 0.
int Convert9bitBase2ToB10(std::string_view code);
// Value of a base-2 numeral of any length (its last 31 digits); any character but "1" counts as 0.
int ConvertBase2ToB10(std::string_view digits);
// Value clamped to 0..255, as eight digits.
std::string ConvertToBinary(int value);

// Whether two code fields of a record (255 bytes each, as kTextSize) hold the same text, as their
// TextIn views compare: the bytes after a closing zero are not looked at, and a field without one
// holds all 255 characters.
bool SameCode(const unsigned char* a, const unsigned char* b);

// Digit of node n (1..9); a missing character reads as '0'.
char PropagationDigit(std::string_view code, int node);
char SelectionDigit(std::string_view code, int node);

}  // namespace brain

/*
 * Converts integers to fixed-width strings of '0' and '1' and back, one bit per shift, and picks
 * or compares digits of such codes without keeping any state.
 */
#include "brain/nine_digit_code.h"

#include <algorithm>

#include "brain/brain_cell.h"

namespace brain {
namespace {

// Fills from the right and stops once value runs out, so 5 at width 8 gives "00000101"; bits
// beyond width are dropped.
std::string Digits(int value, int width) {
  std::string out(std::size_t(width), '0');
  for (int i = width - 1; i >= 0 && value > 0; --i, value >>= 1) out[std::size_t(i)] = (value & 1) ? '1' : '0';
  return out;
}

int Numeral(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = (value << 1) | (c == '1' ? 1 : 0);
  return value;
}

char DigitAt(std::string_view code, int position) {   // position from 1
  return position >= 1 && std::size_t(position) <= code.size() ? code[std::size_t(position) - 1] : '0';
}

}  // namespace

std::array<char, 9> NineDigits(int value) {
  value = std::clamp(value, 0, kMaxNineDigitValue);
  std::array<char, 9> code;
  for (auto digit = code.rbegin(); digit != code.rend(); ++digit, value >>= 1) *digit = char('0' + (value & 1));
  return code;
}

std::string ConvertToBinary09(int value) {
  const std::array<char, 9> code = NineDigits(value);
  return std::string(code.begin(), code.end());
}

// A shorter code is not padded: "101" gives 5.
int Convert9bitBase2ToB10(std::string_view code) { return Numeral(code.substr(0, 9)); }

int ConvertBase2ToB10(std::string_view digits) {
  // Dropping the leading digits keeps the result within a non-negative int.
  if (digits.size() > 31) digits = digits.substr(digits.size() - 31);
  return Numeral(digits);
}

bool SameCode(const unsigned char* a, const unsigned char* b) {
  for (std::size_t i = 0; i < kTextSize; ++i) {
    if (a[i] != b[i]) return false;
    // The bytes are equal here, so a zero ends both texts together.
    if (a[i] == 0) return true;
  }
  return true;
}

std::string ConvertToBinary(int value) { return Digits(std::clamp(value, 0, 255), 8); }

// Node 1 reads position 9, node 9 position 1; node 10 gives position 0, answered with '0'.
char PropagationDigit(std::string_view code, int node) { return DigitAt(code, 10 - node); }
char SelectionDigit(std::string_view code, int node) { return DigitAt(code, node); }

}  // namespace brain

// Nine-digit codes as the engine and the areas above it name them. The codes are the cell
// record's input and output codes, so their conversions live beside the record
// (brain/nine_digit_code.h); this header gives them their engine names.
#pragma once

#include "brain/nine_digit_code.h"

namespace engine {

using brain::Convert9bitBase2ToB10;
using brain::ConvertBase2ToB10;
using brain::ConvertToBinary;
using brain::ConvertToBinary09;
using brain::kMaxNineDigitValue;
using brain::PropagationDigit;
using brain::SelectionDigit;

}  // namespace engine

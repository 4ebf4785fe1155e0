// Builders of nine-digit codes: from the network's bit rows, from the features of the current
// input, from a text, from the clock and from the trend of an analog input; and the check that
// takes a typed nine-digit code as the input code of the networks.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace brain {
class CellScan;
}

namespace engine {

// NNIn and NNOut from NNInputBits and NNOutputBits; counts the bits and clears both rows and the
// input layer of the working network.
void NNCodes(Ai& ai);
// Sets the input bits of the features found in the input; writes the feature code into cell
// 1500 and the sentence number as a code into cell 1509. The record buffer then holds cell 1509
// (cell 1500 when 1509 cannot be read).
void NNUseAiInput(Ai& ai);
// The same, with cell 1509 loaded into the buffer when `scan` settles: for a caller that may read
// another cell whole before anything looks at the buffer.
void NNUseAiInput(Ai& ai, brain::CellScan& scan);
// The code of a text: its first characters summed until the sum passes 255, at most 500.
std::string TextToCode9(std::string_view text);
// The tag "words-ic": NNIn and the current cell's input code become the code of ToPrint.
void NNETagsWordsIC(Ai& ai);
// f1 of the cell picks hours (0), minutes (1) or seconds (2): its f10 gets the two digits and its
// input code their code.
void TimeInputCode(Ai& ai, int cell);
// The trend of 50 samples of an analog input (board channel 1 or 2, or random when simulated or
// without board) as a code: up, down, even or flat.
std::string Decission(Ai& ai, int channelSelector, int simulate);
// A ToPrint of exactly nine "0"/"1" characters becomes NNCodeInInput, when none was found yet.
void NNCodeDetect(Ai& ai);

}  // namespace engine

// Activation and quality tags: the next cell of the chain, the input code taken from another
// cell, the Reply Quality of the reply being built, and the list file of event cells.
// Each handler reads the tag being run from NNETagStr01; none activates a cell itself.
#pragma once

#include "core/ai.h"

namespace engine {

inline constexpr int kAnalogTrendCell = 1619;

// "<activate-cell:N>" or "<activate cell:N>": NextCellNumber = N.
void NNETagsActivateCell(Ai& ai);
// "<iftp=sv-ac:N>": when ToPrint equals SwopVar, NextCellNumber = N and 1 (end the scan); else 0.
int NNETagsTSAC(Ai& ai);
// "<ifpi=i-ac:N>" (run only when the input code repeats the previous one): NextCellNumber = N.
void NNETagsPIAC(Ai& ai);
// "<activate-b10+N>": NextCellNumber = N + the value of NNOut, with a status line.
void NNETagsAC(Ai& ai);
// "<rq:D>": ReplyQuality = the digit D (a longer tag changes nothing).
void NNETagsRQ(Ai& ai);
// "<rq=nne>": ReplyQuality = RQ weight 22.
void NNETagsRQNNE(Ai& ai);
// "<eventactivate>": appends the cell number to NNEEventActivateMatrix.txt.
void NNEEventActivate(Ai& ai, int cell);
// "<i=cell:N>" in the tag program: the current cell's input code from cell N (N = 1: the number
// in ToPrint; N = 1619: the analog trend), before the network runs.
void NNETagsChangeInCode(Ai& ai);

}  // namespace engine

// The input driver: one tick takes at most one input sentence from the input box, the put-in
// slots or DirectInput, filters it and runs it through to the reply.
#pragma once

#include "core/ai.h"

namespace pipeline {

inline constexpr int kInputBox = 2;             // control of AiWin
inline constexpr int kOutputBox = 1;
inline constexpr int kMaxInputLength = 200;     // longer box texts are refused
inline constexpr int kInputFilterCell = 1509;
inline constexpr int kInputActivateCell = 1602;

// One tick of the driver. Called again while an input is being processed (Enter or "OK"
// reached through the message pump), it does nothing: the box text is taken at once on the next
// tick.
void Timer1(Ai& ai);
// Types the waiting put-in text into the input box when the box is empty, as a tick does (the
// text then goes the way of typed text). True when it was typed.
bool TypePutInText(Ai& ai);
// 1 when the cell word of `cell` occurs in MiscVar (without regard to letter case); the word is
// then blanked out of MiscVar unless the cell's f3 or `order` is 4. Leaves `cell` in the buffer.
int TriggerWordCheck(Ai& ai, int cell, int order);
// The optional clean-up of InputSentence: punctuation, lower case, a lone cell number.
void InputFiltre(Ai& ai);
void ScroleInput(Ai& ai);
void ScroleNoOutput(Ai& ai);
// The per-input reset of the registers of all areas.
void ResetVars(Ai& ai);

}  // namespace pipeline

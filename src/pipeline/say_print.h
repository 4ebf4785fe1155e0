// Reply delivery: the single exit for replies.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace pipeline {

inline constexpr int kEmptyOutputCell = 1744;
inline constexpr int kBeforeOutputCell = 1629;
inline constexpr int kAfterOutputCell = 1178;
inline constexpr int kLastReplyCell = 1042;
inline constexpr int kSpeechTimingCell = 1623;
inline constexpr int kClipboardTimer = 6;

// Says a reply: fires the hook cells around the output, tidies the sentence, sets the SR filter
// wait, shows, copies, logs and records the reply, and publishes it as the settings ask. An
// empty text says what ToPrint holds. Ends with ToPrint empty.
void SayPrint(Ai& ai, std::string_view text, std::string_view callerName);
// A sentence without a full stop gets a capital first letter and a closing ".". Sentences over
// 250 characters are refused (message) and returned unchanged.
std::string FullStop(Ai& ai, std::string_view sentence);
// Copies the output box to the clipboard.
void CopyOutputToClipboard(Ai& ai);

}  // namespace pipeline

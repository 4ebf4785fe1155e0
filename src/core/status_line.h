// The status line, the daily log, messages and notices.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/ai.h"

// Shows the text in ScroleWords once (a repeat of the last line is dropped).
void Scrole(Ai& ai);
// Sets ScroleWords to the parts one after another, cut to 254 characters, and shows it. No part
// may view ScroleWords itself.
void Scrole(Ai& ai, std::initializer_list<std::string_view> parts);
// Fills a status box made anew (the normal form opened again) with the status lines it showed.
void ShowScroleLines(Ai& ai);
// Writes one entry of the daily log from the registers and LogFields when "Log activity" is on.
void PutToLog(Ai& ai);
// A message with a title: a message box when message boxes are on, else a status line.
void ShowMsg(Ai& ai, std::string_view message, std::string_view title);
// A one-line notice in the status bars.
void Notifications(Ai& ai, std::string_view text);

namespace core {

// The longest status text Scrole shows; a longer one is refused as an overload.
inline constexpr std::size_t kMaxStatusLine = 250;

// The background tick's instability warning: shown when more than three over-long status texts
// were refused, after which the count starts again (so the warning does not repeat on every tick).
void ScroleOverloadWarning(Ai& ai);

// The number of scroll-box entries for a client height: lines 1 to n-1 are shown.
int ScroleBoxEntries(int clientHeight);
// The compact form of an output line ("OUT: RQ:" ... "OU: " tag) for the small display.
std::string CompactOutputLine(std::string_view line, int passCount);
// The same put into `to`, whose room is used again (the output line is made on every input).
// `line` must not lie in `to`.
void PutCompactOutputLine(std::string& to, std::string_view line, int passCount);
// logs/dd-MM-yyyy.txt for today.
std::string DailyLogName(Ai& ai);
// Whether a text holds a password field of the link ("pw:").
bool HoldsPasswordField(std::string_view text);
// The text with the password of every "pw:" field (what stands between it and the next "do:", or
// the end) replaced by stars; the rest, ordinary words included, as it was. Scrole, Notifications,
// the traces and the daily log show every text so, the status line only after its length test.
std::string HideSecrets(std::string_view text);

}  // namespace core

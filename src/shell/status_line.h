// The status line, the daily log, messages and notices.
#pragma once

#include <string_view>

#include "shell/ai.h"

// Shows the text in ScroleWords once (a repeat of the last line is dropped).
void Scrole(Ai& ai);
// Writes one entry of the daily log from the registers and LogFields.
void PutToLog(Ai& ai);
// A message with a title: a message box when message boxes are on, else a status line.
void ShowMsg(Ai& ai, std::string_view message, std::string_view title);
// A one-line notice in the status bars.
void Notifications(Ai& ai, std::string_view text);

// Keyword commands of the shell and the input: the main timer and the delayed-input timers, the
// put-in slots and the input box, message boxes, the trace level, settings, fonts and windows, and
// starting scripts and programs.
// Each handler is one branch of the keyword dispatcher and reads its parameters from the keyword
// registers and the keyword cell in the record buffer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ai.h"

namespace keywords {

// Timers of the main window that these commands arm.
inline constexpr int kInputDelayTimer = 5;     // f8 in as input (or a cell) after f10 ms
inline constexpr int kActivateF7Timer = 10;    // activate cell f7 after f10 ms
inline constexpr int kActivateF8Timer = 11;    // activate cell f8 after f10 ms
inline constexpr int kShortestTimerMs = 10;    // a shorter or missing delay is taken as this

// Splits a parameter text into program arguments: blanks separate them, double quotes hold
// blanks inside one argument. No shell ever sees the text.
std::vector<std::string> SplitArguments(std::string_view text);

// The handlers of "fastscript", "todoreminder", "updatesettings", "setfontscolours",
// "sendtotray" and "setfocus" drive the shell itself and are defined beside it
// (src/shell/shell_keyword_commands.cpp).

// "messagebox": message f8 with title f11.
void KwMessageBox(Ai& ai);
// "messageboxyesno": yes/no/cancel box f8, title f11, then a box with the answer code.
void KwMessageBoxYesNo(Ai& ai);
// "system": open the program or document f9 with parameters f10.
void KwSystem(Ai& ai);
// "stoptimer": stop the main timer.
void KwStopTimer(Ai& ai);
// "starttimer": start the main timer.
void KwStartTimer(Ai& ai);
// "showversion": version text as the reply.
void KwShowVersion(Ai& ai);
// "outputtoclipboardon": copy replies to the clipboard.
void KwOutputToClipboardOn(Ai& ai);
// "outputtoclipboardoff": stop copying replies to the clipboard.
void KwOutputToClipboardOff(Ai& ai);
// "f8toinputf10millisec": put f8 in as input after f10 milliseconds.
void KwF8ToInputF10Millisec(Ai& ai);
// "f7activatef10millisec": activate cell f7 after f10 milliseconds.
void KwF7ActivateF10Millisec(Ai& ai);
// "f8activatef10millisec": activate cell f8 after f10 milliseconds.
void KwF8ActivateF10Millisec(Ai& ai);
// "debugon": trace on.
void KwDebugOn(Ai& ai);
// "debugoff": trace off.
void KwDebugOff(Ai& ai);
// "debugmini": trace of status lines only.
void KwDebugMini(Ai& ai);
// "sendtotray": hide the main window in the tray.
void KwSendToTray(Ai& ai);
// "setfontscolours": apply fonts and colours.
void KwSetFontsColours(Ai& ai);
// "passreset": pass counter := 0.
void KwPassReset(Ai& ai);
// "updatesettings": reload the settings and the alarm list.
void KwUpdateSettings(Ai& ai);
// "fastscript": load and start a FastScript file.
void KwFastScript(Ai& ai);
// "clearinputs": empty both put-in slots and the input box.
void KwClearInputs(Ai& ai);
// "scroloutput": no effect.
void KwScrolOutput(Ai& ai);
// "putininput": put f8 in as input.
void KwPutInInput(Ai& ai);
// "put9ininput": put f9 in as input.
void KwPut9InInput(Ai& ai);
// "cleartoprint": empty the reply.
void KwClearToPrint(Ai& ai);
// "autoit": open the script file f8 from the scripts folder.
void KwAutoIt(Ai& ai);
// "showstatson": statistics graph in the image window.
void KwShowStatsOn(Ai& ai);
// "showstatsoff": image window back.
void KwShowStatsOff(Ai& ai);
// "aiwindowhide": hide the main window.
void KwAiWindowHide(Ai& ai);
// "aiwindowshow": show the main window.
void KwAiWindowShow(Ai& ai);
// "todoreminder": to-do notes as the reply.
void KwToDoReminder(Ai& ai);
// "setfocus": focus the input box.
void KwSetFocus(Ai& ai);
// "scroll": reply text as a status line.
void KwScroll(Ai& ai);

}  // namespace keywords

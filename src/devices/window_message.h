// Messages between this Ai and other programs of the same user: the sender of each input's text
// or reply to the window named in cell 918, the keyword commands that send, close or look for a
// window by title, and the receiving end, which hands each whole text to the main window's
// character channel. A window's channel is a socket named after its title (platform/message_channel.h).
#pragma once

#include <string_view>

#include "core/ai.h"

namespace devices {

inline constexpr int kWindowMessageCell = 918;

// Sends the input or the reply of the input being processed to the window of cell 918.
void DoWindowMessage(Ai& ai);
// Sends KeywordF8 (or ToPrint, SwopVar) to the window titled KeywordFileParam.
void SendMessageToWindow(Ai& ai);
// Sends the close request to the window titled windowTitle when command is "close".
void CloseWindowByTitle(Ai& ai, std::string_view command, std::string_view windowTitle);
// Takes one waiting text of this Ai's own channel into the character channel of the main window,
// when "Receive window message" is on and both text slots are free. Texts of other users are
// refused; the close request closes the main window.
void TakeChannelMessage(Ai& ai);

// Keyword commands.
void MessageToWindow(Ai& ai);    // "sendmessagetowindow", "messagetowindow"
void SendOrderToWindow(Ai& ai);  // "sendordertowindow"
void CloseWindow(Ai& ai);        // "closewindow"
void DoesWindowExist(Ai& ai);    // "doeswindowexist"

}  // namespace devices

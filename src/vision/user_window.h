// The user window built from cells.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace vision {

// Builds the user window again from cell 933 and the cells with user-window tags.
void CreateUserWindow(Ai& ai);
// Closes the user window, the image window and the nine embedded browser windows.
void CloseUserWindows(Ai& ai);
// Embedded browser i (1..9) opens the address.
void BrowserNavigate(Ai& ai, int browser, std::string_view address);
// Draws the talking face at x, y; an empty mouth code means the input code of the buffered cell.
void DrawFace(Ai& ai, std::string_view text, std::string_view mouthCode, int x, int y);

}  // namespace vision

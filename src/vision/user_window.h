// The user window built from cells: cell 933 gives its place, title and colours, and every cell
// whose tag program names a control word becomes a control with the cell number as its id. What
// the user does in the window activates cells again.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"
#include "platform/ui.h"
#include "vision/talking_face.h"

namespace vision {

inline constexpr int kUserWindowCell = 933;
inline constexpr int kUserWindowClickCell = 934;
inline constexpr int kUserKeyDownCell = 943;
inline constexpr int kUserKeyUpCell = 944;
inline constexpr int kUserRightClickCell = 945;
inline constexpr int kUserStatusBar = 1;   // control 1 of the user window
inline constexpr int kMaxBrowsers = 9;

// The hint shown under a control of the user window: the cell's f12, or for control 2, which the
// window names "Button number one" when it is built, that name unless f12 gives another.
std::string_view UserControlTip(const brain::BrainCell& cell, int control);

// Builds the user window again from cell 933 and the cells with control words, then opens the
// image window inside it.
void CreateUserWindow(Ai& ai);
// Closes the image window, the DirectX window and the user window with its browsers.
void CloseUserWindows(Ai& ai);
// The user window's event handler.
void UWH(Ai& ai, const platform::Event& e);

// The list control of the cell in the record buffer: made at (f1, f2), f3 x f4, column title f7,
// and the lines of the file f9 added after the items it already holds.
void UWListCreate(Ai& ai, int cell);
// Operations on the list control of a cell: op 1 writes the items to the file f9 + "x" and gives
// the last one; op 6 (with ToPrint not empty) selects the first item holding ToPrint and gives it;
// any other op gives the selected item, and op 7 also takes it out. "" when there is none.
std::string UWListGet(Ai& ai, int cell, int op);

// Keyword "uwsave": the control cells whose tags hold tag (default "<uwbutton>") as lines
// prefix + cell + middle + (cell in mode 1, f7 in mode 2) + suffix in file (default
// UWButtonCells.txt), or, in any other mode, every cell with a "<uw" tag as a text export block.
void UWSave(Ai& ai, int mode, std::string_view prefix, std::string_view middle, std::string_view file,
            std::string_view suffix, std::string tag);

// The "uwimage" picture of a cell: the file f9 (under the start folder unless absolute) drawn into
// the user window at (f1, f2) in its own size when f3 and f4 are both 0, stretched over the
// window's outer size when only f3 is 0, and stretched to f3 x f4 otherwise (an empty size shows
// nothing). The picture is kept in UserWinPicture (emptied first). False when the file cannot be
// shown.
bool DrawUserWindowImage(Ai& ai, const brain::BrainCell& cell);

// Embedded browser i (1..9) opens the address.
void BrowserNavigate(Ai& ai, int browser, std::string_view address);

}  // namespace vision

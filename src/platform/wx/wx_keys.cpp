// The toolkit's key codes and the virtual key codes they stand for.
#include "platform/wx/wx_keys.h"

#include <wx/defs.h>

#include "platform/virtual_keys.h"

namespace platform {

namespace {

// Translation tries the cheapest rule first: codes equal in both sets pass through, runs of
// consecutive keys are mapped by their distance from the first key, and the remaining keys are
// looked up in a table of these rows. The table is searched from the top, so the first row with a
// matching toolkit code decides. Several toolkit keys may give the same virtual key, as the main
// and keypad Home keys do.
struct KeyRow {
  int toolkit;
  int virtualKey;
};

// Keys whose code differs from the virtual key code. Letters (upper case), digits, Space, Enter,
// Escape, Backspace and Tab have the same code in both and are not listed.
constexpr KeyRow kKeys[] = {
    {WXK_DELETE, kVkDelete},
    {WXK_CLEAR, kVkClear},
    {WXK_SHIFT, kVkShift},
    {WXK_ALT, kVkMenu},
    {WXK_CONTROL, kVkControl},
    {WXK_MENU, kVkMenu},
    {WXK_PAUSE, kVkPause},
    {WXK_CAPITAL, kVkCapital},
    {WXK_END, kVkEnd},
    {WXK_HOME, kVkHome},
    {WXK_LEFT, kVkLeft},
    {WXK_UP, kVkUp},
    {WXK_RIGHT, kVkRight},
    {WXK_DOWN, kVkDown},
    {WXK_SELECT, kVkSelect},
    {WXK_PRINT, kVkPrint},
    {WXK_EXECUTE, kVkExecute},
    {WXK_SNAPSHOT, kVkSnapshot},
    {WXK_INSERT, kVkInsert},
    {WXK_HELP, kVkHelp},
    {WXK_MULTIPLY, kVkMultiply},
    {WXK_ADD, kVkAdd},
    {WXK_SEPARATOR, kVkSeparator},
    {WXK_SUBTRACT, kVkSubtract},
    {WXK_DECIMAL, kVkDecimal},
    {WXK_DIVIDE, kVkDivide},
    {WXK_NUMLOCK, kVkNumLock},
    {WXK_SCROLL, kVkScroll},
    {WXK_PAGEUP, kVkPageUp},
    {WXK_PAGEDOWN, kVkPageDown},
    // The keypad with Num Lock off gives the keys printed on it.
    {WXK_NUMPAD_SPACE, kVkSpace},
    {WXK_NUMPAD_TAB, kVkTab},
    {WXK_NUMPAD_ENTER, kVkReturn},
    {WXK_NUMPAD_F1, kVkF1},
    {WXK_NUMPAD_F2, kVkF1 + 1},
    {WXK_NUMPAD_F3, kVkF1 + 2},
    {WXK_NUMPAD_F4, kVkF1 + 3},
    {WXK_NUMPAD_HOME, kVkHome},
    {WXK_NUMPAD_LEFT, kVkLeft},
    {WXK_NUMPAD_UP, kVkUp},
    {WXK_NUMPAD_RIGHT, kVkRight},
    {WXK_NUMPAD_DOWN, kVkDown},
    {WXK_NUMPAD_PAGEUP, kVkPageUp},
    {WXK_NUMPAD_PAGEDOWN, kVkPageDown},
    {WXK_NUMPAD_END, kVkEnd},
    {WXK_NUMPAD_BEGIN, kVkClear},
    {WXK_NUMPAD_INSERT, kVkInsert},
    {WXK_NUMPAD_DELETE, kVkDelete},
    {WXK_NUMPAD_EQUAL, kVkPlus},
    {WXK_NUMPAD_MULTIPLY, kVkMultiply},
    {WXK_NUMPAD_ADD, kVkAdd},
    {WXK_NUMPAD_SEPARATOR, kVkSeparator},
    {WXK_NUMPAD_SUBTRACT, kVkSubtract},
    {WXK_NUMPAD_DECIMAL, kVkDecimal},
    {WXK_NUMPAD_DIVIDE, kVkDivide},
    {WXK_WINDOWS_LEFT, kVkLeftWindows},
    {WXK_WINDOWS_RIGHT, kVkRightWindows},
    {WXK_WINDOWS_MENU, kVkApps},
    {';', kVkSemicolon},
    {'=', kVkPlus},
    {',', kVkComma},
    {'-', kVkMinus},
    {'.', kVkPeriod},
    {'/', kVkSlash},
    {'`', kVkBackQuote},
    {'[', kVkOpenBracket},
    {'\\', kVkBackslash},
    {']', kVkCloseBracket},
    {'\'', kVkQuote},
};

}  // namespace

int VirtualKeyCode(int key) {
  // Letters are reported in upper case whatever the input: 'a' (97) becomes 'A' (65).
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
  switch (key) {
    case WXK_BACK:
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_ESCAPE:
    case WXK_SPACE:
      return key;
    default:
      break;
  }
  // This relies on the digits being consecutive in both sets: WXK_NUMPAD3 gives kVkNumpad0 + 3.
  // The function keys below work the same way, so WXK_F5 gives kVkF1 + 4.
  if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9) return kVkNumpad0 + (key - WXK_NUMPAD0);
  if (key >= WXK_F1 && key <= WXK_F24) return kVkF1 + (key - WXK_F1);
  // A key added to the table takes effect only if no earlier test has returned for its code.
  for (const KeyRow& row : kKeys)
    if (row.toolkit == key) return row.virtualKey;
  // A code that no rule covers, such as '!', ends here, and 0 tells the caller that there is no
  // virtual key.
  return 0;
}

}  // namespace platform

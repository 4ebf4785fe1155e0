// The toolkit's key codes turned into the virtual key codes of Key and KeyUp events.
#pragma once

namespace platform {

// The virtual key code (platform/virtual_keys.h) of a key code of the toolkit's key-down and
// key-up events; 0 for a key that has none.
int VirtualKeyCode(int toolkitKeyCode);

}  // namespace platform

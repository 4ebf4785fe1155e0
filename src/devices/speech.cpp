#include "devices/speech.h"

namespace devices {

// Speech arrives with the devices work; until then the text is only traced.
void Speak(Ai& ai, std::string_view text, int, int) { Trace(ai, "Speak..." + std::string(text)); }

}  // namespace devices

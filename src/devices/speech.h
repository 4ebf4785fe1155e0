// Speech: the tag speak:N says a reply aloud through the platform's speech engine (espeak-ng),
// synthesised to PCM and played through the audio sink.
#pragma once

#include <string>
#include <string_view>

#include "core/ai.h"

namespace devices {

// Speaks the text with the voice. Mode 1 (and 3 while SpeakSyncSetting is 1) speaks on the
// calling thread; any other mode on the sound worker, and modes 2 and above then wait for the
// end while window events go on being handled. While speech runs SpeakText holds its text.
void Speak(Ai& ai, std::string_view text, int voice, int mode);
// Speaks the text now on the calling thread; false (with the rejection in LogFields[3]) when the
// engine cannot speak it. SpeakText is emptied.
bool SpeakThread(Ai& ai, std::string_view text, int voice);

}  // namespace devices

// Speech synthesis to PCM. The program speaks through espeak-ng; the PCM then goes to the audio
// sink like any other clip. Voice 0 is the default English voice; voice n > 0 is entry n of the
// engine's voice list.
#pragma once

#include <string_view>

#include "platform/audio.h"

namespace platform {

class SpeechSynth {
 public:
  virtual ~SpeechSynth() = default;
  // The text (code page 1252) as PCM; false when the engine cannot speak it.
  virtual bool Synthesize(std::string_view text, int voice, PcmClip& out) = 0;
};

// espeak-ng, in its synchronous mode (no sound device of its own). Calls from any thread; the
// engine is one per process, so they take turns.
class EspeakSynth final : public SpeechSynth {
 public:
  bool Synthesize(std::string_view text, int voice, PcmClip& out) override;
};

}  // namespace platform

/*
 * Turns text into PCM samples with espeak-ng. Synthesize holds the engine's mutex from the voice
 * choice to the end of the speech, since the voice belongs to the whole engine, and Collect
 * appends the sound to the caller's clip as it is made.
 */
#include "platform/speech_synth.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <string>

#include "platform/backend_modules.h"
#include "platform/backends/module_factories.h"
#include "platform/cp1252.h"

namespace platform {

namespace {

// espeak-ng keeps one engine per process; its calls are not safe from two threads at once.
std::mutex& EngineMutex() {
  static std::mutex mutex;
  return mutex;
}

int Collect(short* wav, int count, espeak_EVENT* events) {
  // The user data is the clip that Synthesize passed to espeak_Synth.
  if (wav && count > 0 && events && events->user_data) {
    auto* clip = static_cast<PcmClip*>(events->user_data);
    clip->samples.insert(clip->samples.end(), wav, wav + count);
  }
  return 0;
}

// The engine's sample rate, or 0 when it cannot start.
int StartEngine() {
  // Runs once per process, so a failed start is remembered too and not tried again.
  static int rate = [] {
    const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (r > 0) espeak_SetSynthCallback(Collect);
    return r > 0 ? r : 0;
  }();
  return rate;
}

bool ChooseVoice(int voice) {
  // Voice 0 or less means English; a higher number is a zero-based place in the engine's list, so
  // 3 takes the fourth entry and a number past the end fails.
  if (voice <= 0) return espeak_SetVoiceByName("en") == EE_OK;
  const espeak_VOICE** voices = espeak_ListVoices(nullptr);
  for (int i = 0; voices && voices[i]; ++i)
    if (i == voice) return voices[i]->identifier && espeak_SetVoiceByName(voices[i]->identifier) == EE_OK;
  return false;
}

}  // namespace

bool EspeakSynth::Synthesize(std::string_view text, int voice, PcmClip& out) {
  std::lock_guard lock(EngineMutex());
  const int rate = StartEngine();
  if (rate == 0 || !ChooseVoice(voice)) return false;
  out = PcmClip{rate, 1, {}};
  const std::string utf8 = Cp1252ToUtf8(text);
  // The size counts the closing zero byte.
  if (espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &out) != EE_OK)
    return false;
  return espeak_Synchronize() == EE_OK;
}

namespace {

class EspeakModule final : public SpeechModule {
 public:
  std::unique_ptr<SpeechSynth> NewSynth() override { return std::make_unique<EspeakSynth>(); }
};

}  // namespace

}  // namespace platform

extern "C" void* ai_speech_module() {
  static platform::EspeakModule module;
  return static_cast<platform::SpeechModule*>(&module);
}

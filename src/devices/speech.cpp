#include "devices/speech.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "core/status_line.h"
#include "core/text.h"
#include "devices/sound_worker.h"

namespace devices {

using ai_text::NumText;

namespace {

constexpr int kMainTimer = 1;
constexpr int kMsPerCharacter = 30;

void Reject(Ai& ai, const std::string& text) {
  ai.shell.LogFields[3] = "problem creating Com Object for speech, text rejected: " + text;
  Trace(ai, "Speak " + ai.shell.LogFields[3] + " text rejected: " + text);
}

}  // namespace

bool SpeakThread(Ai& ai, std::string_view text, int voice) {
  platform::PcmClip clip;
  const bool spoken = ai.platform.speech().Synthesize(text, voice, clip);
  if (spoken) ai.platform.audio().PlayClip(clip);
  else Reject(ai, std::string(text));
  ai.devices.SpeakText.clear();
  return spoken;
}

void Speak(Ai& ai, std::string_view text, int voice, int mode) {
  auto& d = ai.devices;
  Trace(ai, "Speak...SMode:" + NumText(mode));
  d.SpeakText = ai_text::Cut254(text);
  if (d.SpeakSyncSetting == 1 && mode == 3) mode = 1;
  if (mode == 1) {
    SpeakThread(ai, d.SpeakText, voice);
    return;
  }
  // The next main tick follows the estimated end of what is said.
  const int estimate = kMsPerCharacter * int(d.SpeakText.size());
  if (ai.shell.AiWin != 0) ai.platform.loop().SetTimer(ai.shell.AiWin, kMainTimer, std::max(estimate, 1));
  const int serial = ++d.SpeakSerial;
  const std::string said = d.SpeakText;
  platform::SpeechSynth& engine = ai.platform.speech();
  platform::AudioSink& sink = ai.platform.audio();
  auto spoken = std::make_shared<bool>(false);
  Ai* self = &ai;
  const bool queued = SoundWorkerOf(ai).Queue(
      [&engine, &sink, said, voice, spoken] {
        platform::PcmClip clip;
        *spoken = engine.Synthesize(said, voice, clip);
        if (*spoken) sink.PlayClip(clip);
      },
      [self, serial, said, spoken] {
        if (!*spoken) Reject(*self, said);
        // Only the end of the latest utterance frees a waiting caller.
        if (self->devices.SpeakSerial == serial) self->devices.SpeakText.clear();
      });
  if (!queued) {
    ShowMsg(ai, "Error: could not create thread", "Error");
    d.SpeakText.clear();   // nothing will speak it: a waiting caller must not wait
    return;
  }
  if (mode <= 1) return;
  Notifications(ai, "Waiting for Speech to finish...SMode:" + NumText(mode) + ", timer kickstart in:" +
                        NumText(estimate / 1000) + " seconds");
  auto& loop = ai.platform.loop();
  while (!d.SpeakText.empty()) {
    // A loop with nothing of its own to wait for (a test's) lets the worker's post arrive.
    if (!loop.WaitEvent()) {
      loop.PumpPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

}  // namespace devices

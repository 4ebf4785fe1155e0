// The platform the Ai runs on: one object per backend that hands out each interface.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/dmx.h"
#include "platform/event_loop.h"
#include "platform/k8055.h"
#include "platform/lazy_devices.h"
#include "platform/media_player.h"
#include "platform/midi.h"
#include "platform/programs.h"
#include "platform/speech_synth.h"
#include "platform/system_commands.h"
#include "platform/ui.h"
#include "platform/udp_socket.h"

namespace platform {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual Ui& ui() = 0;
  virtual EventLoop& loop() = 0;
  virtual Clock& clock() = 0;
  virtual DebugOutput& debug() = 0;
  virtual K8055Board& k8055() = 0;
  virtual MidiDevices& midi() = 0;
  // Programs, documents and file operations; the real ones unless a backend records them.
  virtual SystemCommands& system() { return LinuxSystemCommandsInstance(); }
  // The DMX interface (simulated) and the program starter; a backend may replace either.
  virtual DmxInterface& dmx() { return dmxInUse_ ? *dmxInUse_ : dmx_; }
  virtual ProgramStarter& programs() { return programs_; }
  // Sound: the sink every tone, speech clip and song goes to (a recording one unless the backend
  // has a device), the speech engine (espeak-ng) and the MP3 player over the sink.
  virtual AudioSink& audio() { return audio_; }
  SpeechSynth& speech() { return speechInUse_ ? *speechInUse_ : speech_; }
  MediaPlayer& player() {
    if (!player_) player_ = std::make_unique<MediaPlayer>(audio());
    return *player_;
  }

  // Whether the machine has a network connection (the status light of the small display).
  virtual bool InternetConnected() { return internetConnected_; }
  void SetInternetConnected(bool connected) { internetConnected_ = connected; }

  // Whether documents opened through programs() reach a desktop (a window on a display); false
  // on the terminal, where an opener could take over the terminal itself.
  virtual bool HasDesktop() const { return true; }

  // The machine's host name, and the first IPv4 address of a host name (dotted; empty when not
  // found). Tests replace the look-up so that no name service is asked.
  virtual std::string HostName() { return SystemHostName(); }
  std::string LookUpIPv4(std::string_view host) { return hostLookUp_ ? hostLookUp_(host) : SystemLookUpIPv4(host); }
  void SetHostLookUp(std::function<std::string(std::string_view)> lookUp) { hostLookUp_ = std::move(lookUp); }

  SimulatedDmx& simulatedDmx() { return dmx_; }
  // Sends the DMX channels through another interface (a test's OLA client); nullptr goes back.
  void UseDmx(DmxInterface* dmx) { dmxInUse_ = dmx; }
  RecordingProgramStarter& recordedPrograms() { return programs_; }
  RecordingAudioSink& recordedAudio() { return audio_; }
  // Speaks through another engine (a test's failing one); nullptr goes back to espeak-ng.
  void UseSpeech(SpeechSynth* speech) { speechInUse_ = speech; }

 private:
  SimulatedDmx dmx_;
  DmxInterface* dmxInUse_ = nullptr;
  RecordingAudioSink audio_;
  LazySpeech speech_;   // espeak-ng, loaded with the first text spoken
  SpeechSynth* speechInUse_ = nullptr;
  std::unique_ptr<MediaPlayer> player_;
  RecordingProgramStarter programs_;
  bool internetConnected_ = false;
  std::function<std::string(std::string_view)> hostLookUp_;
};

}  // namespace platform

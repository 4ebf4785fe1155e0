// MIDI input through RtMidi. JACK is used when a JACK server runs (asked without starting one:
// RtMidi's JACK code crashes when no server answers), else the ALSA sequencer when it opens, else
// there is no MIDI. Messages arrive on RtMidi's thread and go to the queue of MidiDevices.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/midi.h"

class RtMidiIn;

namespace platform {

// True when a JACK server answers (no server is started by asking).
bool JackServerRunning();

class RtMidiDevices final : public MidiDevices {
 public:
  RtMidiDevices();
  ~RtMidiDevices() override;
  RtMidiDevices(const RtMidiDevices&) = delete;
  RtMidiDevices& operator=(const RtMidiDevices&) = delete;

  int InputDeviceCount() override;
  std::string InputDeviceName(int device) override;
  bool OpenInput(int device, std::function<void()> wake) override;
  bool CloseInput() override;

 private:
  static void OnMessage(double, std::vector<unsigned char>* message, void* self);
  // A new input client of the API this machine offers; nullptr when there is no MIDI.
  std::unique_ptr<RtMidiIn> NewClient();

  std::mutex mutex_;
  std::unique_ptr<RtMidiIn> open_;
  std::function<void()> wake_;
};

}  // namespace platform

// The devices of a program run on this machine, each loading its backend module
// (platform/backend_modules.h) the first time the device is really used: a board opened, DMX
// started, a MIDI device asked for where MIDI can exist, a sound played, a text spoken. Until then
// they behave as the real backend does with no device open, and without their module they behave
// as an absent device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio.h"
#include "platform/dmx.h"
#include "platform/k8055.h"
#include "platform/midi.h"
#include "platform/ola_dmx.h"
#include "platform/speech_synth.h"

namespace platform {

// The K8055 board; the module is loaded by OpenDevice. Outputs set before are kept and go to the
// board when it opens, as the board backend does with no board open.
class LazyBoard final : public K8055Board {
 public:
  int OpenDevice(int cardAddress) override;
  void CloseDevice() override;
  void SetDigitalChannel(int channel) override;
  void ClearDigitalChannel(int channel) override;
  void ClearAllDigital() override;
  void SetAllDigital() override;
  int ReadDigitalChannel(int channel) override;
  int ReadAllDigital() override;
  int ReadAnalogChannel(int channel) override;
  void OutputAnalogChannel(int channel, int value) override;
  void ClearAllAnalog() override;
  int ReadCounter(int counter) override;
  void ResetCounter(int counter) override;

 private:
  std::unique_ptr<K8055Board> real_;
  bool tried_ = false;
  int digitalOut_ = 0;
  std::array<int, 2> analogOut_{};
};

// DMX through the OLA daemon; the module is loaded by StartDevice. The channel count and values set
// before are kept and sent when the device starts.
class LazyDmx final : public DmxInterface {
 public:
  // The OLA daemon's RPC port; the universe is 1.
  explicit LazyDmx(std::uint16_t rpcPort = kOlaDefaultPort) : port_(rpcPort) {}
  void StartDevice() override;
  void SetChannelCount(int count) override;
  void SetData(int channel, int value) override;
  void StopDevice() override;

 private:
  std::uint16_t port_;
  std::unique_ptr<DmxInterface> real_;
  bool tried_ = false;
  int count_ = 512;
  std::array<std::uint8_t, 512> data_{};
};

// True when MIDI input can exist here: a JACK server's folder or sockets are there, or the ALSA
// sequencer device can be opened for reading and writing.
bool MidiMayExist();

// MIDI input; the module is loaded the first time a device is asked for where MIDI can exist.
// Messages of the loaded backend are handed on to this object's queue.
class LazyMidi final : public MidiDevices {
 public:
  int InputDeviceCount() override;
  std::string InputDeviceName(int device) override;
  bool OpenInput(int device, std::function<void()> wake) override;
  bool CloseInput() override;

 private:
  MidiDevices* Real();
  std::unique_ptr<MidiDevices> real_;
  bool tried_ = false;
};

// Sound output; the module is loaded by the first clip or stream. Without it clips return at once
// and streams go nowhere.
class LazyAudio final : public AudioSink {
 public:
  void PlayClip(const PcmClip& clip) override;
  void StartStream(std::shared_ptr<PcmSource> source) override;
  void PauseStream(bool paused) override;
  void StopStream() override;

 private:
  AudioSink* Real(bool load);
  std::mutex mutex_;   // clips are played from the speech thread too
  std::unique_ptr<AudioSink> real_;
  bool tried_ = false;
};

// Speech through espeak-ng; the module is loaded by the first text spoken (any thread).
class LazySpeech final : public SpeechSynth {
 public:
  bool Synthesize(std::string_view text, int voice, PcmClip& out) override;

 private:
  std::mutex mutex_;
  std::unique_ptr<SpeechSynth> real_;
  bool tried_ = false;
};

}  // namespace platform

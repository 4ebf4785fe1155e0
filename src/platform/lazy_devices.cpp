#include "platform/lazy_devices.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/backend_modules.h"
#include "platform/ola_dmx.h"

namespace platform {

namespace {

bool ValidPair(int k) { return k == 1 || k == 2; }

}  // namespace

// ---- The board. ----

int LazyBoard::OpenDevice(int cardAddress) {
  if (!tried_) {
    tried_ = true;
    if (auto* module = LoadModule<BoardModule>()) {
      real_ = module->NewBoard();
      // The outputs set so far, as the backend keeps them while no board is open.
      for (int k = 1; k <= 8; ++k)
        if (digitalOut_ & (1 << (k - 1))) real_->SetDigitalChannel(k);
      real_->OutputAnalogChannel(1, analogOut_[0]);
      real_->OutputAnalogChannel(2, analogOut_[1]);
    }
  }
  return real_ ? real_->OpenDevice(cardAddress) : -1;
}

void LazyBoard::CloseDevice() {
  if (real_) real_->CloseDevice();
}

void LazyBoard::SetDigitalChannel(int channel) {
  if (real_) return real_->SetDigitalChannel(channel);
  if (channel >= 1 && channel <= 8) digitalOut_ |= 1 << (channel - 1);
}

void LazyBoard::ClearDigitalChannel(int channel) {
  if (real_) return real_->ClearDigitalChannel(channel);
  if (channel >= 1 && channel <= 8) digitalOut_ &= ~(1 << (channel - 1));
}

void LazyBoard::ClearAllDigital() {
  if (real_) return real_->ClearAllDigital();
  digitalOut_ = 0;
}

void LazyBoard::SetAllDigital() {
  if (real_) return real_->SetAllDigital();
  digitalOut_ = 0xFF;
}

int LazyBoard::ReadDigitalChannel(int channel) { return real_ ? real_->ReadDigitalChannel(channel) : 0; }

int LazyBoard::ReadAllDigital() { return real_ ? real_->ReadAllDigital() : 0; }

int LazyBoard::ReadAnalogChannel(int channel) { return real_ ? real_->ReadAnalogChannel(channel) : 0; }

void LazyBoard::OutputAnalogChannel(int channel, int value) {
  if (real_) return real_->OutputAnalogChannel(channel, value);
  if (ValidPair(channel)) analogOut_[std::size_t(channel - 1)] = std::clamp(value, 0, 255);
}

void LazyBoard::ClearAllAnalog() {
  if (real_) return real_->ClearAllAnalog();
  analogOut_ = {0, 0};
}

int LazyBoard::ReadCounter(int counter) { return real_ ? real_->ReadCounter(counter) : 0; }

void LazyBoard::ResetCounter(int counter) {
  if (real_) real_->ResetCounter(counter);
}

// ---- DMX. ----


void LazyDmx::StartDevice() {
  if (!tried_) {
    tried_ = true;
    if (auto* module = LoadModule<DmxModule>()) {
      real_ = module->NewOla(port_, 1);
      real_->SetChannelCount(count_);
      for (int k = 1; k <= 512; ++k)
        if (data_[std::size_t(k - 1)] != 0) real_->SetData(k, data_[std::size_t(k - 1)]);
    }
  }
  if (real_) real_->StartDevice();
}

void LazyDmx::SetChannelCount(int count) {
  if (real_) return real_->SetChannelCount(count);
  count_ = std::clamp(count, 1, 512);
}

void LazyDmx::SetData(int channel, int value) {
  if (real_) return real_->SetData(channel, value);
  if (channel >= 1 && channel <= 512) data_[std::size_t(channel - 1)] = std::uint8_t(std::clamp(value, 0, 255));
}

void LazyDmx::StopDevice() {
  if (real_) real_->StopDevice();
}

// ---- MIDI. ----

namespace {

bool FolderHasEntries(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && !std::filesystem::is_empty(folder, ec) && !ec;
}

// The server a client connects to: JACK_DEFAULT_SERVER, else "default".
std::string JackServerName() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  return name && *name ? name : "default";
}

// A running JACK server leaves its traces here: jack1 a folder jack-<uid>/<server> (in /dev/shm,
// or /tmp where there is none), jack2 sockets and shared memory named jack_<server>_... in
// /dev/shm. Only the server a client would connect to counts: another one cannot give devices.
bool JackMayRun() {
  const std::string server = JackServerName();
  const std::string own = "jack-" + std::to_string(::getuid());
  for (const char* base : {"/dev/shm", "/tmp"})
    if (FolderHasEntries(std::filesystem::path(base) / own / server)) return true;
  const std::string jack2 = "jack_" + server + "_";
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/dev/shm", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with(jack2)) return true;
  return false;
}

}  // namespace

bool MidiMayExist() { return JackMayRun() || ::access("/dev/snd/seq", R_OK | W_OK) == 0; }

MidiDevices* LazyMidi::Real() {
  if (!tried_) {
    if (!MidiMayExist()) return nullptr;   // asked again next time: a server may start meanwhile
    tried_ = true;
    if (auto* module = LoadModule<MidiModule>()) real_ = module->NewDevices();
  }
  return real_.get();
}

int LazyMidi::InputDeviceCount() {
  MidiDevices* real = Real();
  return real ? real->InputDeviceCount() : 0;
}

std::string LazyMidi::InputDeviceName(int device) {
  MidiDevices* real = Real();
  return real ? real->InputDeviceName(device) : std::string();
}

bool LazyMidi::OpenInput(int device, std::function<void()> wake) {
  MidiDevices* real = Real();
  if (!real) return false;
  // The backend queues each message and calls this on its driver's thread when its queue was
  // empty: the messages move on to this object's queue, which the GUI thread takes from.
  return real->OpenInput(device, [this, real, wake = std::move(wake)] {
    while (auto m = real->queue().Pop()) Deliver(*m, wake);
  });
}

bool LazyMidi::CloseInput() { return real_ ? real_->CloseInput() : false; }

// ---- Sound. ----

AudioSink* LazyAudio::Real(bool load) {
  std::lock_guard lock(mutex_);
  if (!tried_ && load) {
    tried_ = true;
    if (auto* module = LoadModule<SoundModule>()) real_ = module->NewSink();
  }
  return real_.get();
}

void LazyAudio::PlayClip(const PcmClip& clip) {
  if (AudioSink* real = Real(true)) real->PlayClip(clip);
}

void LazyAudio::StartStream(std::shared_ptr<PcmSource> source) {
  if (AudioSink* real = Real(true)) real->StartStream(std::move(source));
}

void LazyAudio::PauseStream(bool paused) {
  if (AudioSink* real = Real(false)) real->PauseStream(paused);
}

void LazyAudio::StopStream() {
  if (AudioSink* real = Real(false)) real->StopStream();
}

// ---- Speech. ----

bool LazySpeech::Synthesize(std::string_view text, int voice, PcmClip& out) {
  SpeechSynth* real = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!tried_) {
      tried_ = true;
      if (auto* module = LoadModule<SpeechModule>()) real_ = module->NewSynth();
    }
    real = real_.get();
  }
  return real ? real->Synthesize(text, voice, out) : false;
}

}  // namespace platform


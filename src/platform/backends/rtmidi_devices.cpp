/*
 * Lists MIDI inputs and receives short messages through RtMidi, over JACK if its server runs and
 * over the ALSA sequencer otherwise. Counting and naming use a temporary client each, while
 * OpenInput keeps one open. Its driver thread calls OnMessage, which passes the message and the
 * wake function on to Deliver.
 */
#include "platform/rtmidi_devices.h"

#include <jack/jack.h>
#include <unistd.h>

#include <RtMidi.h>

#include "platform/backend_modules.h"
#include "platform/backends/module_factories.h"

namespace platform {

namespace {

void Quiet(const char*) {}

}  // namespace

// Tries to join as a client, with the option that keeps JACK from starting a server. The message
// functions are silenced first, because a failed try would print.
bool JackServerRunning() {
  jack_set_error_function(Quiet);
  jack_set_info_function(Quiet);
  jack_status_t status{};
  jack_client_t* client = jack_client_open("ai-midi-probe", JackNoStartServer, &status);
  if (!client) return false;
  jack_client_close(client);
  return true;
}

RtMidiDevices::RtMidiDevices() = default;

RtMidiDevices::~RtMidiDevices() { CloseInput(); }

std::unique_ptr<RtMidiIn> RtMidiDevices::NewClient() {
  try {
    if (JackServerRunning()) return std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "Ai");
    // Without the ALSA sequencer device there is no MIDI, and opening it anyway only prints
    // ALSA's and RtMidi's complaints on the user's terminal.
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0) return nullptr;
    return std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "Ai");
  } catch (const RtMidiError&) {
    return nullptr;   // no sequencer here: no MIDI
  }
}

int RtMidiDevices::InputDeviceCount() {
  auto client = NewClient();
  return client ? int(client->getPortCount()) : 0;
}

std::string RtMidiDevices::InputDeviceName(int device) {
  auto client = NewClient();
  if (!client || device < 0 || unsigned(device) >= client->getPortCount()) return {};
  // A port can vanish between the count and this lookup, which then throws.
  try {
    return client->getPortName(unsigned(device));
  } catch (const RtMidiError&) {
    return {};
  }
}

void RtMidiDevices::OnMessage(double, std::vector<unsigned char>* message, void* self) {
  // Longer messages, such as system exclusive ones, are dropped; a note-on has three bytes.
  if (!message || message->empty() || message->size() > 3) return;
  auto* devices = static_cast<RtMidiDevices*>(self);
  MidiMessage m;
  for (std::size_t i = 0; i < message->size(); ++i) m.bytes[i] = (*message)[i];
  devices->Deliver(m, devices->wake_);
}

bool RtMidiDevices::OpenInput(int device, std::function<void()> wake) {
  CloseInput();
  auto client = NewClient();
  if (!client || device < 0 || unsigned(device) >= client->getPortCount()) return false;
  try {
    std::lock_guard lock(mutex_);
    // The wake function and callback are in place before the port opens, since messages can arrive
    // from that moment.
    wake_ = std::move(wake);
    client->setCallback(&RtMidiDevices::OnMessage, this);
    client->openPort(unsigned(device), "ai-midi-in");
    open_ = std::move(client);
    return true;
  } catch (const RtMidiError&) {
    wake_ = nullptr;
    return false;
  }
}

bool RtMidiDevices::CloseInput() {
  // The client is taken out under the lock but shut down without it, so the lock is not held while
  // the driver's thread finishes.
  std::unique_ptr<RtMidiIn> client;
  {
    std::lock_guard lock(mutex_);
    client = std::move(open_);
  }
  if (!client) return false;
  client->cancelCallback();
  client->closePort();
  client.reset();   // the driver's thread has ended here
  // OnMessage reads wake_ without the lock, so it is cleared only after that thread is gone.
  std::lock_guard lock(mutex_);
  wake_ = nullptr;
  return true;
}

namespace {

class RtMidiModule final : public MidiModule {
 public:
  std::unique_ptr<MidiDevices> NewDevices() override { return std::make_unique<RtMidiDevices>(); }
};

}  // namespace

}  // namespace platform

extern "C" void* ai_midi_module() {
  static platform::RtMidiModule module;
  return static_cast<platform::MidiModule*>(&module);
}

// Feeds arbitrary bytes to what the devices read from outside: WAV files of the sounds folder,
// the K8055 board's input reports and MIDI messages.
#include <cstddef>
#include <cstdint>
#include <span>

#include "devices/midi_input.h"
#include "platform/k8055_hid.h"
#include "platform/wav_file.h"
#include "support/test_ai.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  platform::PcmClip clip;
  if (platform::ReadWav(bytes, clip)) {
    if (clip.channels < 1 || clip.channels > 8 || clip.rate <= 0) __builtin_trap();
    if (clip.samples.empty()) __builtin_trap();
  } else if (!clip.samples.empty()) {
    __builtin_trap();
  }
  const platform::K8055Inputs in = platform::DecodeK8055Report(bytes);
  if (in.digital < 0 || in.digital > 31 || in.analog[0] > 255 || in.analog[1] > 255) __builtin_trap();
  if (size >= 3) {
    static TestAi t;   // MidiSplitMsg only fills three registers
    const std::int32_t m = data[0] + 256 * data[1] + 65536 * data[2];
    devices::MidiSplitMsg(t.ai(), m);
    const auto& d = t.ai().devices;
    if (d.MidiStatus != data[0] || d.MidiNote != data[1] || d.MidiVelocity != data[2]) __builtin_trap();
  }
  return 0;
}

// MIDI input devices. Only the device count is needed so far (the start-up check).
#pragma once

namespace platform {

class MidiDevices {
 public:
  virtual ~MidiDevices() = default;
  virtual int InputDeviceCount() = 0;
};

}  // namespace platform

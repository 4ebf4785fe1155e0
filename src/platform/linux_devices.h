// The real devices of a program run on this machine: the K8055 board over USB HID, DMX through
// the OLA daemon, MIDI input through RtMidi and sound through SDL audio, each loaded from its
// module on first use (platform/lazy_devices.h). The terminal and GUI backends own one set; tests
// use the simulated ones. While the set lives, the reason a module did not load goes to the
// platform's debug output.
#pragma once

#include "platform/lazy_devices.h"

namespace platform {

class Platform;

struct LinuxDevices {
  explicit LinuxDevices(Platform& platform);
  ~LinuxDevices();
  LinuxDevices(const LinuxDevices&) = delete;
  LinuxDevices& operator=(const LinuxDevices&) = delete;

  LazyBoard board;
  LazyDmx dmx;
  LazyMidi midi;
  LazyAudio audio;
};

}  // namespace platform

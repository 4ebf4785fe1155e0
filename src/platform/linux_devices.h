// The real devices of a program run on this machine: the K8055 board over USB HID and DMX through
// the OLA daemon, MIDI input through RtMidi, sound
// through SDL audio. The terminal and GUI backends own one set; tests use the simulated ones.
#pragma once

#include "platform/k8055_hid.h"
#include "platform/ola_dmx.h"
#include "platform/rtmidi_devices.h"
#include "platform/sdl_audio.h"

namespace platform {

struct LinuxDevices {
  HidK8055 board;
  OlaDmx dmx;
  RtMidiDevices midi;
  SdlAudioSink audio;
};

}  // namespace platform

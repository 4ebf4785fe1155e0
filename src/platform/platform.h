// The platform the Ai runs on: one object per backend that hands out each interface.
#pragma once

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/dmx.h"
#include "platform/event_loop.h"
#include "platform/k8055.h"
#include "platform/midi.h"
#include "platform/programs.h"
#include "platform/system_commands.h"
#include "platform/ui.h"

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
  virtual DmxInterface& dmx() { return dmx_; }
  virtual ProgramStarter& programs() { return programs_; }

  // Whether the machine has a network connection (the status light of the small display).
  virtual bool InternetConnected() { return internetConnected_; }
  void SetInternetConnected(bool connected) { internetConnected_ = connected; }

  SimulatedDmx& simulatedDmx() { return dmx_; }
  RecordingProgramStarter& recordedPrograms() { return programs_; }

 private:
  SimulatedDmx dmx_;
  RecordingProgramStarter programs_;
  bool internetConnected_ = false;
};

}  // namespace platform

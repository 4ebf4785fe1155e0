// The platform the Ai runs on: one object per backend that hands out each interface.
#pragma once

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/event_loop.h"
#include "platform/k8055.h"
#include "platform/midi.h"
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
};

}  // namespace platform

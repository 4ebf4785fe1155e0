// A DMX interface (the K8062 and others): channels 1..512 of one universe. The program sends
// through the OLA daemon (platform/ola_dmx.h); the simulation here keeps whether it was started
// and the channel values set, for tests and machines without lights.
#pragma once

#include <array>

namespace platform {

class DmxInterface {
 public:
  virtual ~DmxInterface() = default;
  virtual void StartDevice() = 0;
  virtual void SetChannelCount(int count) = 0;
  virtual void SetData(int channel, int value) = 0;   // channel 1..512, value 0..255
  virtual void StopDevice() = 0;
};

class SimulatedDmx final : public DmxInterface {
 public:
  void StartDevice() override { started_ = true; }
  void SetChannelCount(int count) override { count_ = count; }
  void SetData(int channel, int value) override {
    if (channel >= 1 && channel <= 512) data_[std::size_t(channel - 1)] = value < 0 ? 0 : value > 255 ? 255 : value;
  }
  void StopDevice() override { started_ = false; }

  bool Started() const { return started_; }
  int ChannelCount() const { return count_; }
  int Data(int channel) const { return channel >= 1 && channel <= 512 ? data_[std::size_t(channel - 1)] : 0; }

 private:
  bool started_ = false;
  int count_ = 0;
  std::array<int, 512> data_{};
};

}  // namespace platform

// The K8055 USB interface board: five digital inputs, eight digital outputs, two analog inputs,
// two analog outputs and two pulse counters. The program reaches a real board over USB HID
// (platform/k8055_hid.h); the simulation here is a board whose state tests read and set; with the
// simulation off (the default) there is no board and every call does nothing.
#pragma once

#include <array>

namespace platform {

class K8055Board {
 public:
  virtual ~K8055Board() = default;
  virtual int OpenDevice(int cardAddress) = 0;    // the card address, or -1 when no board answers
  virtual void CloseDevice() = 0;
  virtual void SetDigitalChannel(int channel) = 0;   // 1..8
  virtual void ClearDigitalChannel(int channel) = 0;
  virtual void ClearAllDigital() = 0;
  virtual void SetAllDigital() = 0;
  virtual int ReadDigitalChannel(int channel) = 0;   // 1..5, 0 or 1
  virtual int ReadAllDigital() = 0;                  // bits 0..4
  virtual int ReadAnalogChannel(int channel) = 0;    // 1..2, 0..255
  virtual void OutputAnalogChannel(int channel, int value) = 0;   // 1..2, value clamped to 0..255
  virtual void ClearAllAnalog() = 0;
  virtual int ReadCounter(int counter) = 0;          // 1..2
  virtual void ResetCounter(int counter) = 0;
};

// The simulated board.
class SimulatedK8055 final : public K8055Board {
 public:
  // Test side: plug the board in, read its outputs, set its inputs.
  void SetPresent(bool present) { present_ = present; }
  bool Present() const { return present_; }
  bool Open() const { return open_; }
  int DigitalOutputs() const { return digitalOut_; }            // bit k-1 is output k
  int AnalogOutput(int channel) const;
  void SetDigitalInput(int channel, bool on);
  void SetAnalogInput(int channel, int value);
  void PulseCounter(int counter, int pulses = 1);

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
  bool Usable() const { return present_ && open_; }
  bool present_ = false;
  bool open_ = false;
  int digitalOut_ = 0;
  int digitalIn_ = 0;
  std::array<int, 2> analogOut_{};
  std::array<int, 2> analogIn_{};
  std::array<int, 2> counters_{};
};

}  // namespace platform

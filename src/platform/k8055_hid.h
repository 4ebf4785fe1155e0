// The K8055 board over USB HID (hidapi). The board answers at vendor 0x10CF, product 0x5500 plus
// its card address (0..3). It reports eight bytes: the digital inputs, its address, the two analog
// inputs and the two 16-bit counters; it takes eight bytes: a command, the digital outputs and the
// two analog outputs. With no board plugged in OpenDevice gives -1 and every call does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/k8055.h"

struct hid_device_;

namespace platform {

inline constexpr int kK8055Vendor = 0x10CF;
inline constexpr int kK8055Product = 0x5500;

// One input report of the board, decoded.
struct K8055Inputs {
  int digital = 0;   // bit k-1 is digital input k
  std::array<int, 2> analog{};
  std::array<int, 2> counters{};
};

// The board's input report (at least eight bytes; a shorter report decodes as all clear).
K8055Inputs DecodeK8055Report(std::span<const std::uint8_t> report);
// The output report that sets the digital outputs (bit k-1 = output k) and the two analog outputs.
std::array<std::uint8_t, 8> K8055OutputReport(int digital, int analog1, int analog2);
// The output report that resets counter 1 or 2.
std::array<std::uint8_t, 8> K8055ResetCounterReport(int counter);

class HidK8055 final : public K8055Board {
 public:
  HidK8055() = default;
  ~HidK8055() override;
  HidK8055(const HidK8055&) = delete;
  HidK8055& operator=(const HidK8055&) = delete;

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
  bool Read(K8055Inputs& inputs);
  void Write(const std::array<std::uint8_t, 8>& report);
  void SendOutputs() { Write(K8055OutputReport(digitalOut_, analogOut_[0], analogOut_[1])); }

  hid_device_* device_ = nullptr;
  int digitalOut_ = 0;
  std::array<int, 2> analogOut_{};
};

}  // namespace platform

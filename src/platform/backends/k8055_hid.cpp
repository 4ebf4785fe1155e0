/*
 * Drives a USB input and output board through hidapi with eight-byte reports. One report carries
 * the digital outputs and both analog outputs, so a setter changes the remembered value and then
 * sends the whole state again. The readers each fetch a recent report and pick their value from
 * it. Remembered outputs survive closing the device, and are also changed while none is open;
 * OpenDevice sends them to the board.
 */
#include "platform/k8055_hid.h"

#include <hidapi.h>

#include <algorithm>

#include "platform/backend_modules.h"
#include "platform/backends/module_factories.h"

namespace platform {
namespace {

constexpr std::uint8_t kCommandSetOutputs = 5;
constexpr std::uint8_t kCommandResetCounter1 = 3;
constexpr int kReadTimeoutMs = 50;
// Where each digital input sits in the first byte of the report (inputs 1..5).
constexpr int kInputBits[5] = {4, 5, 0, 6, 7};

bool ValidPair(int channel) { return channel == 1 || channel == 2; }

}  // namespace

// Turns a raw report into input numbers; one shorter than eight bytes gives the default values. A
// first byte of 0x11 has bits 4 and 0 set, which are inputs 1 and 3, so digital gets bits 0 and 2
// (value 5).
K8055Inputs DecodeK8055Report(std::span<const std::uint8_t> report) {
  K8055Inputs in;
  if (report.size() < 8) return in;
  for (int k = 0; k < 5; ++k)
    if (report[0] & (1u << kInputBits[k])) in.digital |= 1 << k;
  in.analog = {report[2], report[3]};
  // The counters come low byte first: 0x2c, 0x01 is 300.
  in.counters = {report[4] | (report[5] << 8), report[6] | (report[7] << 8)};
  return in;
}

// Analog values are clamped before they are narrowed, so 300 goes out as 255 and does not wrap to
// 44.
std::array<std::uint8_t, 8> K8055OutputReport(int digital, int analog1, int analog2) {
  return {kCommandSetOutputs, std::uint8_t(digital & 0xFF), std::uint8_t(std::clamp(analog1, 0, 255)),
          std::uint8_t(std::clamp(analog2, 0, 255)), 0, 0, 0, 0};
}

// Counter 2 uses the command after counter 1's. Any other number is taken as counter 1, so
// ResetCounter checks the range first.
std::array<std::uint8_t, 8> K8055ResetCounterReport(int counter) {
  return {std::uint8_t(kCommandResetCounter1 + (counter == 2 ? 1 : 0)), 0, 0, 0, 0, 0, 0, 0};
}

HidK8055::~HidK8055() { CloseDevice(); }

// Returns the address on success and -1 otherwise. The four addresses are consecutive USB product
// ids. The earlier device is closed first, so after a failure none is open.
int HidK8055::OpenDevice(int cardAddress) {
  CloseDevice();
  if (cardAddress < 0 || cardAddress > 3 || hid_init() != 0) return -1;
  device_ = hid_open(kK8055Vendor, kK8055Product + cardAddress, nullptr);
  if (!device_) return -1;
  SendOutputs();
  return cardAddress;
}

void HidK8055::CloseDevice() {
  if (device_) hid_close(device_);
  device_ = nullptr;
}

bool HidK8055::Read(K8055Inputs& inputs) {
  if (!device_) return false;
  // The board reports continually: take the newest report waiting, or wait for the next one.
  std::uint8_t report[8];
  int got = hid_read_timeout(device_, report, sizeof report, kReadTimeoutMs);
  // A timeout gives 0 and an error -1; both end here with inputs untouched.
  if (got < 8) return false;
  // A second buffer keeps the last full report whole when a later read comes back short or fails.
  std::uint8_t newer[8];
  while (hid_read_timeout(device_, newer, sizeof newer, 0) == 8) std::copy(newer, newer + 8, report);
  inputs = DecodeK8055Report(report);
  return true;
}

void HidK8055::Write(const std::array<std::uint8_t, 8>& report) {
  if (!device_) return;
  std::uint8_t buffer[9] = {0};   // report id 0, then the eight bytes
  std::copy(report.begin(), report.end(), buffer + 1);
  hid_write(device_, buffer, sizeof buffer);
}

void HidK8055::SetDigitalChannel(int channel) {
  if (channel < 1 || channel > 8) return;
  digitalOut_ |= 1 << (channel - 1);
  SendOutputs();
}

void HidK8055::ClearDigitalChannel(int channel) {
  if (channel < 1 || channel > 8) return;
  digitalOut_ &= ~(1 << (channel - 1));
  SendOutputs();
}

void HidK8055::ClearAllDigital() {
  digitalOut_ = 0;
  SendOutputs();
}

void HidK8055::SetAllDigital() {
  digitalOut_ = 0xFF;
  SendOutputs();
}

// Returns 0 for an input that is off, a bad channel and a failed read alike. The channel is
// checked first, so a bad one costs no wait.
int HidK8055::ReadDigitalChannel(int channel) {
  K8055Inputs in;
  if (channel < 1 || channel > 5 || !Read(in)) return 0;
  return (in.digital >> (channel - 1)) & 1;
}

int HidK8055::ReadAllDigital() {
  K8055Inputs in;
  return Read(in) ? in.digital : 0;
}

int HidK8055::ReadAnalogChannel(int channel) {
  K8055Inputs in;
  if (!ValidPair(channel) || !Read(in)) return 0;
  return in.analog[std::size_t(channel - 1)];
}

void HidK8055::OutputAnalogChannel(int channel, int value) {
  if (!ValidPair(channel)) return;
  analogOut_[std::size_t(channel - 1)] = std::clamp(value, 0, 255);
  SendOutputs();
}

void HidK8055::ClearAllAnalog() {
  analogOut_ = {0, 0};
  SendOutputs();
}

int HidK8055::ReadCounter(int counter) {
  K8055Inputs in;
  if (!ValidPair(counter) || !Read(in)) return 0;
  return in.counters[std::size_t(counter - 1)];
}

void HidK8055::ResetCounter(int counter) {
  if (ValidPair(counter)) Write(K8055ResetCounterReport(counter));
}

namespace {

class HidBoardModule final : public BoardModule {
 public:
  std::unique_ptr<K8055Board> NewBoard() override { return std::make_unique<HidK8055>(); }
};

}  // namespace

}  // namespace platform

// The pointer is made a BoardModule* before it turns into void*, so the receiver must cast it back
// to exactly that type.
extern "C" void* ai_board_module() {
  static platform::HidBoardModule module;
  return static_cast<platform::BoardModule*>(&module);
}

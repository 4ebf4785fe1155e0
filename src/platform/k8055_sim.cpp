/*
 * Keeps a board's inputs, outputs and counters in memory, so that code written for the K8055
 * interface runs without hardware. One group of methods stands for the outside world: it sets
 * inputs, pulses counters and looks at outputs without asking Usable(). The interface calls that
 * read or change values ask Usable() first, and do nothing or give 0 when it is false. Channels
 * and counters out of range are ignored in the same way.
 */
#include <algorithm>

#include "platform/k8055.h"

namespace platform {
namespace {
bool ValidDigitalOut(int channel) { return channel >= 1 && channel <= 8; }
bool ValidDigitalIn(int channel) { return channel >= 1 && channel <= 5; }
bool ValidPair(int channel) { return channel == 1 || channel == 2; }
}  // namespace

int SimulatedK8055::AnalogOutput(int channel) const {
  return ValidPair(channel) ? analogOut_[channel - 1] : 0;
}

void SimulatedK8055::SetDigitalInput(int channel, bool on) {
  if (!ValidDigitalIn(channel)) return;
  // Channels count from 1 and bits from 0: channel 3 gives 1 << 2 = 4, so switching it on turns
  // 00001 into 00101.
  const int bit = 1 << (channel - 1);
  digitalIn_ = on ? (digitalIn_ | bit) : (digitalIn_ & ~bit);
}

void SimulatedK8055::SetAnalogInput(int channel, int value) {
  if (ValidPair(channel)) analogIn_[channel - 1] = std::clamp(value, 0, 255);
}

void SimulatedK8055::PulseCounter(int counter, int pulses) {
  if (ValidPair(counter)) counters_[counter - 1] += pulses;
}

int SimulatedK8055::OpenDevice(int cardAddress) {
  if (!present_ || cardAddress < 0 || cardAddress > 3) return -1;
  open_ = true;
  return cardAddress;
}

// Only the flag changes: inputs, outputs and counters keep their values for the next opening.
void SimulatedK8055::CloseDevice() { open_ = false; }

void SimulatedK8055::SetDigitalChannel(int channel) {
  if (Usable() && ValidDigitalOut(channel)) digitalOut_ |= 1 << (channel - 1);
}

void SimulatedK8055::ClearDigitalChannel(int channel) {
  if (Usable() && ValidDigitalOut(channel)) digitalOut_ &= ~(1 << (channel - 1));
}

void SimulatedK8055::ClearAllDigital() {
  if (Usable()) digitalOut_ = 0;
}

void SimulatedK8055::SetAllDigital() {
  if (Usable()) digitalOut_ = 0xff;
}

int SimulatedK8055::ReadDigitalChannel(int channel) {
  if (!Usable() || !ValidDigitalIn(channel)) return 0;
  return (digitalIn_ >> (channel - 1)) & 1;
}

int SimulatedK8055::ReadAllDigital() { return Usable() ? digitalIn_ : 0; }

int SimulatedK8055::ReadAnalogChannel(int channel) {
  return Usable() && ValidPair(channel) ? analogIn_[channel - 1] : 0;
}

void SimulatedK8055::OutputAnalogChannel(int channel, int value) {
  if (Usable() && ValidPair(channel)) analogOut_[channel - 1] = std::clamp(value, 0, 255);
}

void SimulatedK8055::ClearAllAnalog() {
  if (Usable()) analogOut_ = {};
}

int SimulatedK8055::ReadCounter(int counter) {
  return Usable() && ValidPair(counter) ? counters_[counter - 1] : 0;
}

void SimulatedK8055::ResetCounter(int counter) {
  if (Usable() && ValidPair(counter)) counters_[counter - 1] = 0;
}

}  // namespace platform

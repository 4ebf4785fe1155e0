/*
 * Moves MIDI messages from the thread that produces them to the one that takes them, through a
 * bounded queue with its own lock. The simulated device guards its open state and wake function
 * with a second lock.
 */
#include "platform/midi.h"

namespace platform {

bool MidiInputQueue::Push(const MidiMessage& m) {
  std::lock_guard lock(mutex_);
  if (messages_.size() >= capacity_) {
    ++overflow_;
    return false;
  }
  messages_.push_back(m);
  // Only the first message of a burst gives true, so a woken taker must pop until nothing is left.
  return messages_.size() == 1;
}

std::optional<MidiMessage> MidiInputQueue::Pop() {
  std::lock_guard lock(mutex_);
  if (messages_.empty()) return std::nullopt;
  MidiMessage m = messages_.front();
  messages_.pop_front();
  return m;
}

void MidiInputQueue::Clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

int MidiInputQueue::Overflow() const {
  std::lock_guard lock(mutex_);
  return overflow_;
}

bool SimulatedMidi::OpenInput(int device, std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  if (device < 0 || device >= count) return false;
  open_ = true;
  wake_ = std::move(wake);
  return true;
}

bool SimulatedMidi::CloseInput() {
  std::lock_guard lock(mutex_);
  const bool was = open_;
  open_ = false;
  wake_ = nullptr;
  return was;
}

bool SimulatedMidi::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  // The lock is held while wake runs, so CloseInput waits for it to finish; wake must not call
  // this object's locking methods.
  Deliver(MidiMessage{{status, data1, data2}}, wake_);
  return true;
}

bool SimulatedMidi::IsOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace platform

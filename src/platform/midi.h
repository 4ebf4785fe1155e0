// MIDI input devices. A device's short messages arrive on the driver's own thread; the backend
// queues them (bounded: what does not fit is counted and dropped) and calls the wake function,
// which posts to the GUI thread; the GUI thread takes them from the queue.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// A short MIDI message: the status byte and up to two data bytes (missing ones are 0).
struct MidiMessage {
  std::array<std::uint8_t, 3> bytes{};
};

// Thread-safe queue of messages between the driver's thread and the GUI thread.
class MidiInputQueue {
 public:
  explicit MidiInputQueue(std::size_t capacity) : capacity_(capacity) {}
  // Adds a message; true when the queue was empty before (the taker must be woken).
  bool Push(const MidiMessage& m);
  std::optional<MidiMessage> Pop();
  void Clear();
  int Overflow() const;   // messages dropped because the queue was full

 private:
  mutable std::mutex mutex_;
  std::deque<MidiMessage> messages_;
  std::size_t capacity_;
  int overflow_ = 0;
};

inline constexpr std::size_t kMidiQueueCapacity = 64;

class MidiDevices {
 public:
  virtual ~MidiDevices() = default;
  virtual int InputDeviceCount() = 0;
  // The product name of an input device; empty when there is none.
  virtual std::string InputDeviceName(int) { return {}; }
  // Opens an input device: its short messages go to queue(); wake is called (on the driver's
  // thread) whenever a message arrives at an empty queue. False when the device cannot be opened.
  virtual bool OpenInput(int, std::function<void()>) { return false; }
  // Closes the input; after it returns no message arrives and wake is not called again.
  // False when no input was open.
  virtual bool CloseInput() { return false; }
  MidiInputQueue& queue() { return queue_; }

 protected:
  // Called by a backend on the driver's thread for each short message.
  void Deliver(const MidiMessage& m, const std::function<void()>& wake) {
    if (queue_.Push(m) && wake) wake();
  }

 private:
  MidiInputQueue queue_{kMidiQueueCapacity};
};

// A MIDI source for tests and machines without MIDI: `count` devices; Send plays a message as the
// driver would, from any thread, while the input is open.
class SimulatedMidi final : public MidiDevices {
 public:
  int InputDeviceCount() override { return count; }
  std::string InputDeviceName(int device) override { return device < count ? "Simulated MIDI in" : ""; }
  bool OpenInput(int device, std::function<void()> wake) override;
  bool CloseInput() override;
  // False when the input is closed (the message goes nowhere).
  bool Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  bool IsOpen() const;

  int count = 0;

 private:
  mutable std::mutex mutex_;
  bool open_ = false;
  std::function<void()> wake_;
};

}  // namespace platform

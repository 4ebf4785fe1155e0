// DMX output through the Open Lighting Architecture daemon (olad): the channels go to one OLA
// universe, and olad drives whatever interface is patched to it. The daemon is never started from
// here; without it StartDevice fails quietly and the values are only kept.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/dmx.h"

namespace platform {

inline constexpr std::uint16_t kOlaDefaultPort = 9010;

class OlaDmx final : public DmxInterface {
 public:
  explicit OlaDmx(std::uint16_t rpcPort = kOlaDefaultPort, unsigned universe = 1);
  ~OlaDmx() override;
  OlaDmx(const OlaDmx&) = delete;
  OlaDmx& operator=(const OlaDmx&) = delete;

  void StartDevice() override;
  void SetChannelCount(int count) override;
  void SetData(int channel, int value) override;   // channel 1..512, value clamped to 0..255
  void StopDevice() override;

  bool Connected() const { return client_ != nullptr; }

 private:
  struct Client;
  void Send();
  std::uint16_t port_;
  unsigned universe_;
  int count_ = 512;
  std::array<std::uint8_t, 512> data_{};
  std::unique_ptr<Client> client_;
};

}  // namespace platform

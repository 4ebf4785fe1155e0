/*
 * Sends DMX channel values to the OLA daemon through its streaming client. The values and the
 * channel count are kept here, and an accepted change sends all channels in use again. Without a
 * connection changes are just stored, and StartDevice sends them once it has connected.
 */
#include "platform/ola_dmx.h"

#include <ola/DmxBuffer.h>
#include <ola/Logging.h>
#include <ola/client/StreamingClient.h>

#include <algorithm>

#include "platform/backend_modules.h"
#include "platform/backends/module_factories.h"

namespace platform {

struct OlaDmx::Client {
  explicit Client(const ola::client::StreamingClient::Options& options) : client(options) {}
  ola::client::StreamingClient client;
};

OlaDmx::OlaDmx(std::uint16_t rpcPort, unsigned universe) : port_(rpcPort), universe_(universe) {}

OlaDmx::~OlaDmx() { StopDevice(); }

void OlaDmx::StartDevice() {
  StopDevice();
  ola::InitLogging(ola::OLA_LOG_WARN, ola::OLA_LOG_STDERR);
  ola::client::StreamingClient::Options options;
  options.auto_start = false;   // never start a daemon of our own
  options.server_port = port_;
  auto client = std::make_unique<Client>(options);
  // A client that can't connect is dropped here, so client_ is set only after a successful Setup.
  if (!client->client.Setup()) return;
  client_ = std::move(client);
  Send();
}

void OlaDmx::SetChannelCount(int count) {
  count_ = std::clamp(count, 1, 512);
  Send();
}

// Channel 1 is index 0. A channel above the current count is stored but not sent until the count
// reaches it.
void OlaDmx::SetData(int channel, int value) {
  if (channel < 1 || channel > 512) return;
  data_[std::size_t(channel - 1)] = std::uint8_t(std::clamp(value, 0, 255));
  Send();
}

void OlaDmx::StopDevice() {
  if (client_) client_->client.Stop();
  client_.reset();
}

// May reset client_, so code after a call can't count on it.
void OlaDmx::Send() {
  if (!client_) return;
  ola::DmxBuffer buffer;
  buffer.Set(data_.data(), unsigned(std::max(count_, 1)));
  // A closed connection (olad stopped) ends the output; StartDevice connects again.
  if (!client_->client.SendDmx(universe_, buffer)) StopDevice();
}

namespace {

class OlaModule final : public DmxModule {
 public:
  std::unique_ptr<DmxInterface> NewOla(std::uint16_t rpcPort, unsigned universe) override {
    return std::make_unique<OlaDmx>(rpcPort, universe);
  }
};

}  // namespace

}  // namespace platform

extern "C" void* ai_dmx_module() {
  static platform::OlaModule module;
  return static_cast<platform::DmxModule*>(&module);
}

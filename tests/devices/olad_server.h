// An OLA daemon (olad) for one test: a private configuration folder with every plugin off but the
// dummy one, the RPC port on an ephemeral loopback port, no web server. Started as root it runs as
// nobody (olad refuses to run as root). Channels are read back through the OLA client library.
#pragma once

#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/client/OlaClient.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/server_process.h"
#include "support/test_ai.h"

class OladServer {
 public:
  OladServer() {
    const char* plugins[] = {"artnet", "e131", "espnet", "ftdidmx", "gpio", "karate", "kinet", "milinst",
                             "opendmx", "openpixelcontrol", "osc", "pathport", "renard", "sandnet",
                             "shownet", "spi", "stageprofi", "uartdmx", "usbdmx", "usbserial"};
    for (const char* p : plugins) std::ofstream(folder_.path() / ("ola-" + std::string(p) + ".conf")) << "enabled = false\n";
    std::ofstream(folder_.path() / "ola-dummy.conf") << "enabled = true\n";
    test_server::GiveToNobody(folder_.path());
    port_ = std::uint16_t(test_server::FreeLoopbackPort());
    pid_ = test_server::Start({"olad", "--config-dir", folder_.path().string(), "--no-http", "--rpc-port",
                               std::to_string(port_)},
                              folder_.path() / "log", true);
    // Ready once the dummy port can be patched to universe 1.
    for (int k = 0; k < 100 && !ready_; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ready_ = Patch();
    }
  }
  ~OladServer() { test_server::Stop(pid_); }
  OladServer(const OladServer&) = delete;
  OladServer& operator=(const OladServer&) = delete;

  bool ready() const { return ready_; }
  std::uint16_t port() const { return port_; }

  // The channels of universe 1 as olad holds them (channel 1 first); empty when it does not answer.
  std::vector<int> Channels() {
    std::vector<int> out;
    Session s(port_);
    if (!s.ok()) return out;
    s.client->FetchDMX(1, ola::NewSingleCallback(&s, &Session::Fetched));
    s.Run();
    for (unsigned i = 0; i < s.data.Size(); ++i) out.push_back(s.data.Get(i));
    return out;
  }

 private:
  // One client connection to olad with its own select loop.
  struct Session {
    explicit Session(std::uint16_t port) {
      socket.reset(ola::network::TCPSocket::Connect(
          ola::network::IPV4SocketAddress(ola::network::IPV4Address::Loopback(), port)));
      if (!socket) return;
      client = std::make_unique<ola::client::OlaClient>(socket.get());
      ss.AddReadDescriptor(socket.get());
      if (!client->Setup()) client.reset();
    }
    ~Session() {
      if (socket) ss.RemoveReadDescriptor(socket.get());
      if (client) client->Stop();
    }
    bool ok() const { return client != nullptr; }
    void Run() {
      ss.RegisterSingleTimeout(3000, ola::NewSingleCallback(&ss, &ola::io::SelectServer::Terminate));
      ss.Run();
    }
    void Patched(const ola::client::Result& r) {
      success = r.Success();
      ss.Terminate();
    }
    void Fetched(const ola::client::Result& r, const ola::client::DMXMetadata&, const ola::DmxBuffer& buffer) {
      success = r.Success();
      data = buffer;
      ss.Terminate();
    }
    std::unique_ptr<ola::network::TCPSocket> socket;
    ola::io::SelectServer ss;
    std::unique_ptr<ola::client::OlaClient> client;
    bool success = false;
    ola::DmxBuffer data;
  };

  bool Patch() {
    Session s(port_);
    if (!s.ok()) return false;
    s.client->Patch(1, 0, ola::client::OUTPUT_PORT, ola::client::PATCH, 1, ola::NewSingleCallback(&s, &Session::Patched));
    s.Run();
    return s.success;
  }

  TempFolder folder_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  bool ready_ = false;
};

// Text packets through the UDP receiver of a running Ai on 127.0.0.1, with a typed sentence taken
// every 50 packets: how many packets a second the receiver handles while typed input is still
// answered. A socket of the benchmark sends each packet; one DoUDP call receives and acts on it.
// Two kinds: "---" packets (stored and shown) and "o-o" packets (said as the Ai's output).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_home.h"
#include "brain/brain_file.h"
#include "brain/reserved_cells.h"
#include "devices/text_packet.h"
#include "devices/udp_link.h"
#include "pipeline/input_driver.h"
#include "shell/settings_file.h"

namespace {

constexpr int kTypedEvery = 50;

class ReceivingAi {
 public:
  ReceivingAi() {
    Ai& a = h_.MakeAi();
    brain::OpenBrainFile(a);
    shell::LoadSettings(a);
    brain::SetSystemCells(a);
    brain::SetDefaultCells(a, "startup");
    brain::FindNNELastEntry(a);
    a.shell.Run = 1;
    a.shell.AiWin = h_.platform.ui().OpenWindow(platform::WindowSpec{"Ai"}, nullptr);
    for (int control : {pipeline::kOutputBox, pipeline::kInputBox, 10})
      h_.platform.ui().AddControl(a.shell.AiWin, platform::ControlSpec{control});
    auto& sh = a.shell;
    sh.UDPOn = sh.UDPReceiveOn = 1;
    sh.UDPSendOn = 0;
    sh.UDPRXPassword = sh.UDPTXPassword = "secret";
    sh.UDPTXIP = sh.UDPLocalIP = "127.0.0.1";
    sh.UDPPortText = "0";
    a.devices.UDPState = -1;
    for (int k = 0; k < 6; ++k) devices::DoUDP(a);
    port_ = a.devices.UDPRXSocket.LocalPort();
    sender_.Open();
  }

  bool Ready() const { return port_ != 0; }

  void Packet(const std::string& text) {
    sender_.SendTo(text, platform::MakeIpv4Address(*platform::ParseDottedIPv4("127.0.0.1"), port_));
    devices::DoUDP(*h_.ai);
  }

  void Type(const std::string& sentence) {
    Ai& a = *h_.ai;
    // The output box is emptied first, so that only a reply to this sentence counts as an answer
    // (a said packet also lands there).
    h_.platform.ui().SetText(a.shell.AiWin, pipeline::kOutputBox, "");
    h_.platform.ui().SetText(a.shell.AiWin, pipeline::kInputBox, sentence);
    a.pipeline.LastInputSeen = sentence;
    pipeline::Timer1(a);
  }

  std::string Output() { return h_.platform.ui().GetText(h_.ai->shell.AiWin, pipeline::kOutputBox); }
  Ai& ai() { return *h_.ai; }

 private:
  BenchHome h_;
  platform::UdpSocket sender_;
  int port_ = 0;
};

void RunPackets(benchmark::State& state, const char* mode) {
  ReceivingAi r;
  if (!r.Ready()) {
    state.SkipWithError("the receive socket did not bind");
    return;
  }
  long packets = 0, inputs = 0, answered = 0;
  for (auto _ : state) {
    const std::string payload = "packet " + std::to_string(packets);
    r.Packet(devices::BuildTextPacket(payload, "", "secret", mode, "127.0.0.1"));
    ++packets;
    if (packets % kTypedEvery == 0) {
      r.Type("what is dog number " + std::to_string(inputs));
      ++inputs;
      if (!r.Output().empty()) ++answered;
    }
  }
  state.counters["packets_per_s"] = benchmark::Counter(double(packets), benchmark::Counter::kIsRate);
  state.counters["inputs"] = double(inputs);
  state.counters["inputs_answered"] = double(answered);
  state.counters["handled"] = double(r.ai().shell.EventCount[111]);
}

void BM_ReceiveStoredPackets(benchmark::State& state) { RunPackets(state, "---"); }
void BM_ReceiveSaidPackets(benchmark::State& state) { RunPackets(state, "o-o"); }

}  // namespace

// The local address doubles as the peer: the link binds 127.0.0.1 on a free port.
BENCHMARK(BM_ReceiveStoredPackets)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReceiveSaidPackets)->Iterations(5000)->Unit(benchmark::kMicrosecond);

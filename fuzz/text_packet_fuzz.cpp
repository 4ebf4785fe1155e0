// Feeds arbitrary datagrams to the reading of UDP text packets, query answers and program
// messages, with and without a password and Auto TX.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/text_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const bool autoTX : {false, true}) {
    const devices::TextPacket p = devices::ReadTextPacket(input, "secret", autoTX, "127.0.0.1");
    if (p.text.size() > input.size()) __builtin_trap();
    if (p.accepted && p.text.find("pw:secretdo:") == std::string::npos) __builtin_trap();
    devices::ReadTextPacket(input, "", autoTX, "");
  }
  devices::ReadQTFAnswer(input);
  devices::HidePacketPassword(input);
  devices::ReadCellRequest(input);
  const devices::ProgramMessage m = devices::ReadProgramMessage(input);
  if (m.putIn && (m.payload.empty() || m.payload == " ")) __builtin_trap();
  const std::string built = devices::BuildTextPacket(input, input, "pw", "o-o", "127.0.0.1");
  if (built.size() > devices::kMaxTextPacket) __builtin_trap();
  return 0;
}

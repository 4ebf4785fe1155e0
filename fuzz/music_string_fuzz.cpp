// Feeds arbitrary bytes to the music-string reader of the tag "playmidi" (a tune is a cell's text):
// it either gives notes in range with sane lengths or an error with nothing to play.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "devices/music_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view tune(reinterpret_cast<const char*>(data), size);
  const devices::MusicString m = devices::ReadMusicString(tune);
  if (!m.error.empty()) {
    // The fault lies at a character of the tune, or one past its end where something was missing.
    if (!m.notes.empty() || m.errorAt > size + 1) __builtin_trap();
    return 0;
  }
  if (m.notes.empty()) __builtin_trap();
  for (const devices::TuneNote& n : m.notes) {
    if (n.note != devices::TuneNote::kRest && (n.note < 0 || n.note > 127)) __builtin_trap();
    // The longest step, a whole note with any number of dots at the slowest tempo, is below 15 s.
    if (n.totalMs <= 0 || n.totalMs > 15000 || n.soundMs < 0 || n.soundMs > n.totalMs) __builtin_trap();
  }
  return 0;
}
